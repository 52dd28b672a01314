#pragma once
// Loading assets by name from the built-in resources (content/Resources, paths without extension).
// Every load type reads the same store; a missing asset is null, never an error.

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/anim/animator.h"
#include "engine/audio/audio_clip.h"
#include "engine/core/event.h"
#include "engine/core/resources.h"
#include "engine/core/scene_object.h"
#include "engine/gfx/texture.h"
#include "engine/render/material.h"
#include "engine/ui/font.h"

enum class AssetLoadType : int { DL = 0, Builtin = 1, BuiltInEncrypt = 2 };

// The folders under the built-in resources root.
struct GlobalResourcesPath {
  static inline const std::string SE = "SE";
  static inline const std::string BGM = "BGM";
  static inline const std::string Prefabs = "Prefabs";
  static inline const std::string Materials = "Materials";
  static inline const std::string Sprites = "Sprites";
};

// Folder names of the resource store; nothing reads them.
class ResourcesData : public engine::Behaviour {
 public:
  static inline const std::string AssetBundlePath = "AssetBundle";
  static inline const std::string BuildInPath = "BuildIn";
  static inline const std::string EncryptPath = "Encrypt";
  static inline const std::string WorkSpace = "WorkSpace";
  static inline const std::string PopupPath = "Prefabs/Popup";
  static inline const std::string SkinPath = "Prefabs/Skin";
  static inline const std::string StagePath = "Prefabs/Stage";
  static inline const std::string BgPath = "Prefabs/Bg";
  static inline const std::string Debug = "Prefabs/Debug";
  static inline const std::string InGame = "Prefabs/InGame";
  static inline const std::string UIPath = "Prefabs/Ui";
  static inline const std::string MaterialPath = "Materials";
  static inline const std::string SkinThumbPath = "Sprites/Skin";
  static inline const std::string MISUC = "Musics";
  static inline const std::string NOTES_DATA = "Notes";
  static inline const std::string SE = "SE";
  static inline const std::string BGM = "BGM";
};

// A load that completes in a later frame (the next update phase).
template <class T>
class ResourceRequest {
 public:
  bool isDone() const { return done_; }
  const std::shared_ptr<T>& asset() const { return asset_; }
  engine::Event<const std::shared_ptr<T>&> completed;

  void Complete(std::shared_ptr<T> a) {
    asset_ = std::move(a);
    done_ = true;
    completed.Invoke(asset_);
  }

 private:
  bool done_ = false;
  std::shared_ptr<T> asset_;
};

namespace orv_detail {
// Template objects stored as resources (content/Resources/<path>.json); null when there is none.
engine::SceneObject* LoadPrefab(const std::string& path);
// Runs fn in the next frame's update phase (at once when no runtime exists).
void NextFrame(std::function<void()> fn);
std::shared_ptr<void> LoadAny(const std::string& path);
}  // namespace orv_detail

class OrvResourceCommon {
 public:
  template <class T>
  static std::shared_ptr<T> Load(const std::string& path, AssetLoadType /*loadType*/) {
    return engine::Resources::Load<T>(path);
  }
  // The first asset of any kind at the path: text, sound, image, material, animation, font.
  static std::shared_ptr<void> Load(const std::string& path, AssetLoadType /*loadType*/) {
    return orv_detail::LoadAny(path);
  }
  static std::shared_ptr<engine::Texture> LoadTexture(const std::string& path, AssetLoadType t) {
    return Load<engine::Texture>(path, t);
  }
  static std::shared_ptr<engine::Texture2D> LoadTexture2D(const std::string& path,
                                                          AssetLoadType t) {
    return Load<engine::Texture2D>(path, t);
  }
  // The template object itself (owned by the engine); Instantiate copies it into a scene.
  static engine::SceneObject* LoadPrefab(const std::string& path, AssetLoadType /*loadType*/) {
    return orv_detail::LoadPrefab(path);
  }
  static std::shared_ptr<engine::Material> LoadMaterial(const std::string& path, AssetLoadType t) {
    return Load<engine::Material>(path, t);
  }
  static std::shared_ptr<engine::Sprite> LoadSprite(const std::string& path, AssetLoadType t) {
    return Load<engine::Sprite>(path, t);
  }
  static std::shared_ptr<engine::TextAsset> LoadTextAsset(const std::string& path,
                                                          AssetLoadType t) {
    return Load<engine::TextAsset>(path, t);
  }
  static std::shared_ptr<engine::AudioClip> LoadAudioClip(const std::string& path,
                                                          AssetLoadType t) {
    return Load<engine::AudioClip>(path, t);
  }
  // The image at the path and the images in the folder of that name, in name order; empty when
  // there are none.
  static std::vector<std::shared_ptr<engine::Sprite>> LoadSpriteAll(const std::string& path,
                                                                    AssetLoadType loadType);
  template <class T>
  static std::shared_ptr<ResourceRequest<T>> LoadAsyncFromBuiltin(const std::string& path) {
    auto req = std::make_shared<ResourceRequest<T>>();
    orv_detail::NextFrame([req, path] { req->Complete(engine::Resources::Load<T>(path)); });
    return req;
  }
};

// The older facade with its own load type; the same store underneath.
class OrvResource {
 public:
  enum class LoadType : int { AssetBundle = 0, BuildIn = 1, Encrypt = 2, WorkSpace = 3 };

  template <class T>
  static std::shared_ptr<T> Load(const std::string& path, LoadType /*loadType*/) {
    return engine::Resources::Load<T>(path);
  }
  static std::shared_ptr<engine::Texture> LoadTexture(const std::string& path, LoadType t) {
    return Load<engine::Texture>(path, t);
  }
  static engine::SceneObject* LoadPrefab(const std::string& path, LoadType /*loadType*/) {
    return orv_detail::LoadPrefab(path);
  }
  static std::shared_ptr<engine::Material> LoadMaterial(const std::string& path, LoadType t) {
    return Load<engine::Material>(path, t);
  }
  static std::shared_ptr<engine::Sprite> LoadSprite(const std::string& path, LoadType t) {
    return Load<engine::Sprite>(path, t);
  }
  static std::shared_ptr<engine::Font> LoadFont(const std::string& path, LoadType t) {
    return Load<engine::Font>(path, t);
  }
  static std::shared_ptr<engine::TextAsset> LoadTextAsset(const std::string& path, LoadType t) {
    return Load<engine::TextAsset>(path, t);
  }
  static std::shared_ptr<engine::AudioClip> LoadAudioClip(const std::string& path, LoadType t) {
    return Load<engine::AudioClip>(path, t);
  }
  static std::shared_ptr<engine::AnimatorController> LoadAnimatorController(const std::string& path,
                                                                            LoadType t) {
    return Load<engine::AnimatorController>(path, t);
  }
};
