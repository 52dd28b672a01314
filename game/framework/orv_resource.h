#pragma once
// Loading assets by name from the built-in resources (content/Resources, paths without extension).
// Every load type reads the same store; a missing asset is null, never an error.

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/audio/audio_clip.h"
#include "engine/core/resources.h"

enum class AssetLoadType : int { DL = 0, Builtin = 1, BuiltInEncrypt = 2 };

// The folders under the built-in resources root.
struct GlobalResourcesPath {
  static inline const std::string SE = "SE";
  static inline const std::string BGM = "BGM";
  static inline const std::string Prefabs = "Prefabs";
  static inline const std::string Materials = "Materials";
  static inline const std::string Sprites = "Sprites";
};

class OrvResourceCommon {
 public:
  template <class T>
  static std::shared_ptr<T> Load(const std::string& path, AssetLoadType /*loadType*/) {
    return engine::Resources::Load<T>(path);
  }
  static std::shared_ptr<engine::AudioClip> LoadAudioClip(const std::string& path,
                                                          AssetLoadType loadType) {
    return Load<engine::AudioClip>(path, loadType);
  }
  static std::shared_ptr<engine::TextAsset> LoadTextAsset(const std::string& path,
                                                          AssetLoadType loadType) {
    return Load<engine::TextAsset>(path, loadType);
  }
};
