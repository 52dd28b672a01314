#pragma once
// The scene-wide sound player: one source for effects, one for music, both set in the scene.
// Sounds are named; a name becomes a built-in resource path under "SE" or "BGM".

#include <string>

#include "engine/audio/audio_source.h"
#include "game/framework/orv_resource.h"
#include "game/framework/orv_singleton_behaviour.h"

class OrvAudioManager : public OrvSingletonBehaviour<OrvAudioManager> {
 public:
  engine::AudioSource& SESource() const { return *seSource; }
  engine::AudioSource& BgmSource() const { return *bgmSource; }
  float SeVolume() const { return _seVolume; }
  float BgmVolume() const { return _bgmVolume; }

  // Effects cut each other off: a new effect replaces one still sounding.
  void PlaySE(const std::string& seName, bool isLoop);
  void StopSE();
  void SetSEVolume(float Volume);

  // False when the named music already sits on the music source (it goes on, playing or paused);
  // otherwise loads it (none when missing), starts it from its beginning and returns true.
  bool PlayBGM(const std::string& name, bool isLoop, AssetLoadType loadType);
  // Stops the music and takes its clip out, so that the same name starts afresh later.
  void StopBGM();
  void PauseBGM();
  void UnPauseBGM();
  bool IsBGMPlaying() const;
  void SetBgmVolume(float Volume);

  engine::Ref<engine::AudioSource> seSource;
  engine::Ref<engine::AudioSource> bgmSource;

 private:
  float _seVolume = 1;
  float _bgmVolume = 1;
};

// The sound names the game ships with.
struct GlobalAudioPath {
  struct BGM {
    static inline const std::string HOME = "home";
  };
  struct SE {
    static inline const std::string COMMONBTN = "common_button";
  };
};
