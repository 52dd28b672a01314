#pragma once
// Plays one clip at a time. The source keeps its own state (clip, volume, loop, playing, paused,
// play position in seconds) and advances it with the frames, so a run without a sound device
// reports exactly what a run with one does; the device only mirrors it.

#include <memory>
#include <string>

#include "engine/audio/audio_clip.h"
#include "engine/core/component.h"
#include "engine/core/runtime.h"

namespace engine {

class AudioSource : public Behaviour {
 public:
  AudioSource() = default;
  ~AudioSource() override;

  const std::shared_ptr<AudioClip>& clip() const { return clip_; }
  // Replacing the clip stops what was playing.
  void set_clip(std::shared_ptr<AudioClip> c);

  float volume() const { return volume_; }
  void set_volume(float v);  // clamped to [0, 1], applied at once
  bool loop() const { return loop_; }
  void set_loop(bool on);

  // Starts the held clip from its beginning, replacing whatever was playing.
  void Play();
  void Stop();
  void Pause();
  // Goes on from where Pause left; nothing when not paused.
  void UnPause();
  // Playing and not paused; a clip that is not looped stops at its end.
  bool isPlaying() const { return playing_ && !paused_; }
  bool isPaused() const { return playing_ && paused_; }
  // Seconds into the clip.
  float time() const { return time_; }

  // Advances the play position (the audio service does this once per frame).
  void Advance(float seconds);
  // Starts the device's copy of what is playing (after the device changed); the state is kept.
  void Resync();

  void OnCreate() override;
  void OnDisable() override;

  // Content fields: the clip by resource path, and the source's settings.
  std::string _clipPath;
  float _volume = 1;
  bool _loop = false;
  bool _playOnAwake = false;

 private:
  void Mirror();
  void ReleaseChannel();
  bool HasChannel() const;

  std::shared_ptr<AudioClip> clip_;
  float volume_ = 1;
  bool loop_ = false;
  bool playing_ = false;
  bool paused_ = false;
  float time_ = 0;
  bool configured_ = false;
  int channel_ = -1;
  int channel_generation_ = -1;
};

namespace audio {
// Per-runtime list of playing sources, advanced in the animation phase on unscaled time.
class AudioService : public Service {
 public:
  AudioService();
  ~AudioService() override;
  void Track(AudioSource* s);
  void Forget(AudioSource* s);
  // After the device opened for output: what plays already is heard from now on.
  void ResyncAll();

 private:
  std::vector<AudioSource*> sources_;
  Runtime::HookId hook_ = 0;
};
}  // namespace audio

}  // namespace engine
