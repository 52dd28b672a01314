/*
 * Plays named effects and music on two sources, each with its own volume. A source gets the
 * manager's volume times the player's setting, worked out when a sound starts or the volume is
 * set, so this class picks up a changed setting only at one of those calls.
 */
#include "game/framework/orv_audio_manager.h"

#include "engine/core/field_codec.h"
#include "game/framework/player_settings.h"

void OrvAudioManager::PlaySE(const std::string& seName, bool isLoop) {
  auto clip = OrvResourceCommon::LoadAudioClip(GlobalResourcesPath::SE + "/" + seName,
                                               AssetLoadType::Builtin);
  // An effect that cannot be loaded leaves the source as it is, with any earlier effect still
  // playing.
  if (!clip) return;
  engine::AudioSource& s = *seSource;
  s.set_clip(std::move(clip));
  s.set_volume(_seVolume * PlayerSettings::effects());
  s.set_loop(isLoop);
  s.Play();
}

void OrvAudioManager::StopSE() {
  seSource->Stop();
}

void OrvAudioManager::SetSEVolume(float Volume) {
  _seVolume = Volume;
  seSource->set_volume(Volume * PlayerSettings::effects());
}

bool OrvAudioManager::PlayBGM(const std::string& name, bool isLoop, AssetLoadType loadType) {
  const std::string path = GlobalResourcesPath::BGM + "/" + name;
  // Clips are matched by the last part of the path, so a name such as stage/boss is compared as
  // boss.
  const std::string file = path.substr(path.rfind('/') + 1);
  engine::AudioSource& s = *bgmSource;
  // A match returns before volume and loop are set, so isLoop has no effect then.
  if (s.clip() && s.clip()->name() == file) return false;
  s.set_clip(OrvResourceCommon::LoadAudioClip(path, loadType));
  s.set_volume(_bgmVolume * PlayerSettings::music());
  s.set_loop(isLoop);
  s.Play();
  return true;
}

void OrvAudioManager::StopBGM() {
  bgmSource->Stop();
  bgmSource->set_clip(nullptr);
}

void OrvAudioManager::PauseBGM() {
  bgmSource->Pause();
}

void OrvAudioManager::UnPauseBGM() {
  bgmSource->UnPause();
}

bool OrvAudioManager::IsBGMPlaying() const {
  return bgmSource->isPlaying();
}

void OrvAudioManager::SetBgmVolume(float Volume) {
  _bgmVolume = Volume;
  bgmSource->set_volume(Volume * PlayerSettings::music());
}

TORVANE_TYPE(OrvAudioManager, "OrvAudioManager") {
  OrvAudioManager::RegisterFields(t);
  t.Field("seSource", &OrvAudioManager::seSource);
  t.Field("bgmSource", &OrvAudioManager::bgmSource);
}
