/*
 * Keeps each source's playback state and copies it to the mixer only when the device is audible.
 * Play records the state, registers the source with the runtime's AudioService and calls Mirror,
 * which starts either the music stream or a mixer channel. From then on the service's frame hook
 * moves the position through Advance, which loops or stops by the clip's length without asking the
 * mixer.
 */
#include "engine/audio/audio_source.h"

#include <SDL_mixer.h>

#include <algorithm>
#include <cmath>

#include "engine/audio/audio_device.h"
#include "engine/core/field_codec.h"
#include "engine/core/resources.h"

namespace engine {

AudioSource::~AudioSource() {
  ReleaseChannel();
  audio::StopMusic(this);
  if (Runtime::HasCurrent())
    if (auto* s = Runtime::Current().FindService<audio::AudioService>()) s->Forget(this);
}

void AudioSource::OnCreate() {
  // Any setter or Play sets configured_ too, so values given from code before this call are not
  // overwritten by the content fields.
  if (configured_) return;
  configured_ = true;
  volume_ = std::clamp(_volume, 0.0f, 1.0f);
  loop_ = _loop;
  if (!_clipPath.empty() && !clip_) clip_ = Resources::Load<AudioClip>(_clipPath);
  if (_playOnAwake && clip_) Play();
}

void AudioSource::OnDisable() {
  Stop();
}

void AudioSource::set_clip(std::shared_ptr<AudioClip> c) {
  configured_ = true;
  if (c == clip_) return;
  Stop();
  clip_ = std::move(c);
}

void AudioSource::set_volume(float v) {
  configured_ = true;
  volume_ = std::isfinite(v) ? std::clamp(v, 0.0f, 1.0f) : 0.0f;
  if (HasChannel()) Mix_Volume(channel_, static_cast<int>(std::lround(volume_ * MIX_MAX_VOLUME)));
  audio::SetMusicVolume(this, volume_);
}

void AudioSource::set_loop(bool on) {
  configured_ = true;
  loop_ = on;
}

void AudioSource::Play() {
  configured_ = true;
  time_ = 0;
  paused_ = false;
  playing_ = clip_ != nullptr;
  if (playing_ && Runtime::HasCurrent())
    Runtime::Current().GetService<audio::AudioService>().Track(this);
  Mirror();
}

void AudioSource::Stop() {
  const bool was = playing_;
  playing_ = paused_ = false;
  time_ = 0;
  // Halts the sound but keeps the channel, which the next Play reuses; only Mirror, on switching
  // to music, and the destructor give it back.
  if (was && HasChannel()) Mix_HaltChannel(channel_);
  if (was) audio::StopMusic(this);
}

void AudioSource::Pause() {
  if (!playing_ || paused_) return;
  paused_ = true;
  if (HasChannel()) Mix_Pause(channel_);
  audio::PauseMusic(this, true);
}

void AudioSource::UnPause() {
  if (!playing_ || !paused_) return;
  paused_ = false;
  if (HasChannel()) Mix_Resume(channel_);
  audio::PauseMusic(this, false);
}

void AudioSource::Advance(float seconds) {
  if (!playing_ || paused_ || !clip_) return;
  time_ += seconds;
  const float len = clip_->length();
  // A clip of unknown length has no end to reach: unlooped it stops on its first advance, looped
  // it plays on. This also keeps zero out of fmod below.
  if (len <= 0) {
    if (!loop_) Stop();
    return;
  }
  // With a 2 s clip at 1.9 s, a 0.3 s step gives 2.2: a loop goes on from 0.2, otherwise Stop
  // resets the time to 0.
  if (time_ >= len) {
    if (loop_)
      time_ = std::fmod(time_, len);
    else
      Stop();
  }
}

void AudioSource::Resync() {
  if (!playing_) return;
  Mirror();
  // Mirror starts the sound running, so a paused source has to be paused again on the device.
  if (paused_ && HasChannel()) Mix_Pause(channel_);
  if (paused_) audio::PauseMusic(this, true);
}

bool AudioSource::HasChannel() const {
  // A channel number counts only within the generation it was acquired in; after the mixer closes
  // or reopens, the same number may belong to another source.
  return channel_ >= 0 && channel_generation_ == audio::Generation() && audio::IsOpen();
}

void AudioSource::Mirror() {
  if (!playing_ || !clip_ || !audio::Audible()) return;
  // The stream is tried before chunk(), which would decode the whole file. music() is null for an
  // unstreamed clip or an unreadable stream, and both fall through to a channel.
  if (clip_->music()) {
    ReleaseChannel();
    audio::PlayMusic(this, clip_->music(), loop_, volume_);
    return;
  }
  audio::StopMusic(this);
  if (!clip_->chunk()) return;
  if (!HasChannel()) {
    channel_ = audio::AcquireChannel();
    channel_generation_ = audio::Generation();
  }
  if (channel_ < 0) return;
  Mix_Volume(channel_, static_cast<int>(std::lround(volume_ * MIX_MAX_VOLUME)));
  Mix_PlayChannel(channel_, clip_->chunk(), loop_ ? -1 : 0);
}

void AudioSource::ReleaseChannel() {
  if (HasChannel()) audio::ReleaseChannel(channel_);
  channel_ = -1;
}

namespace audio {

AudioService::AudioService() {
  hook_ = Runtime::Current().AddHook(Phase::Animate, frame_order::animate::kAudio, [this] {
    const float dt = Time::unscaledDeltaTime();
    auto copy = sources_;
    for (AudioSource* s : copy) s->Advance(dt);
    // Paused sources stay listed, so UnPause need not call Track again.
    std::erase_if(sources_, [](AudioSource* s) { return !s->isPlaying() && !s->isPaused(); });
  });
}

AudioService::~AudioService() {
  if (Runtime::HasCurrent()) Runtime::Current().RemoveHook(hook_);
}

void AudioService::Track(AudioSource* s) {
  if (std::find(sources_.begin(), sources_.end(), s) == sources_.end()) sources_.push_back(s);
}

void AudioService::Forget(AudioSource* s) {
  std::erase(sources_, s);
}

void AudioService::ResyncAll() {
  for (AudioSource* s : sources_) s->Resync();
}

}  // namespace audio

}  // namespace engine

using engine::AudioSource;
TORVANE_TYPE(AudioSource, "AudioSource") {
  t.Field("clip", &AudioSource::_clipPath);
  t.Field("volume", &AudioSource::_volume);
  t.Field("loop", &AudioSource::_loop);
  t.Field("playOnAwake", &AudioSource::_playOnAwake);
}
