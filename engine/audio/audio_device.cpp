#include "engine/audio/audio_device.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <cmath>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/audio/detail/mixer_library.h"
#include "engine/core/log.h"
#include "engine/core/quiet_stderr.h"
#include "engine/core/runtime.h"

namespace engine::audio {

namespace {

// One runtime's view of the mixer. SDL's audio and the mixer are one per process, so the device
// belongs to the runtime that opened it; to any other it stays closed, and it closes when its
// runtime ends.
struct Device : Service {
  ~Device() override;
  bool output_wanted = false;
  bool open = false;
  bool failed = false;       // neither driver opened; do not retry every load
  bool refused = false;      // told once that another runtime holds the mixer
  bool told_silent = false;  // told once that no device is there to be heard
  bool audible = false;
  std::string driver;
  std::vector<int> free_channels;
  const void* music_owner = nullptr;
  Mix_Music* music = nullptr;
  int next_channel = 0;
  int generation = 0;
};

// Process-wide, since the mixer is: which runtime's device holds it, and the generations handed
// out (never reused, so a channel of one runtime's device is never taken for a later one's).
struct Mixer {
  const Device* holder = nullptr;
  int generation = 0;
};
Mixer& M() {
  static Mixer m;
  return m;
}

Device& D() {
  return Runtime::State<Device>();
}

bool OpenWith(Device& d, const char* driver) {
  if (driver) SDL_setenv("SDL_AUDIODRIVER", driver, 1);
  QuietStderr quiet;  // the sound servers' and ALSA's probing; a failure is reported once below
  if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) return false;
  if (Mix_OpenAudio(44100, AUDIO_S16SYS, 2, 1024) != 0) {
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    return false;
  }
  const char* name = SDL_GetCurrentAudioDriver();
  d.driver = name ? name : "";
  return true;
}

// False only when no driver but the dummy one could open: no sound card and no sound server,
// and no driver asked for. Probing them all then costs tens of milliseconds for nothing.
bool DeviceMayExist() {
  if (const char* asked = SDL_getenv("SDL_AUDIODRIVER"); asked && *asked) return true;
  if (const char* server = SDL_getenv("PULSE_SERVER"); server && *server) return true;
  std::error_code ec;
  if (std::filesystem::exists("/dev/snd", ec) || std::filesystem::exists("/dev/dsp", ec))
    return true;
  if (const char* run = SDL_getenv("XDG_RUNTIME_DIR"); run && *run) {
    const std::filesystem::path dir(run);
    if (std::filesystem::exists(dir / "pulse" / "native", ec) ||
        std::filesystem::exists(dir / "pipewire-0", ec))
      return true;
  }
  return false;
}

void WarnSilent(const std::string& why) {
  Log::Warning("no sound device (" + why + "); sound stays silent");
}

void WarnNoDevice(Device& d) {
  if (!d.told_silent) WarnSilent("no sound card or sound server");
  d.told_silent = true;
}

void CloseDevice(Device& d) {
  if (!d.open) return;
  Mix_HaltChannel(-1);
  Mix_HaltMusic();
  d.music_owner = nullptr;
  d.music = nullptr;
  Mix_CloseAudio();
  SDL_QuitSubSystem(SDL_INIT_AUDIO);
  d.open = d.audible = false;
  d.driver.clear();
  d.free_channels.clear();
  d.next_channel = 0;
  d.generation = ++M().generation;  // channels handed out before are gone
  M().holder = nullptr;
}

Device::~Device() {
  CloseDevice(*this);
}

}  // namespace

void SetOutputWanted(bool on) {
  Device& d = D();
  if (d.output_wanted == on) return;
  d.output_wanted = on;
  if (!d.open) return;
  if (on && !d.audible && !DeviceMayExist()) {
    // The dummy mixer opened for decoding is all there can be: keep it rather than close it
    // (which waits on its thread) and open the same again.
    WarnNoDevice(d);
    return;
  }
  // A dummy-driver mixer opened for decoding is reopened on the real driver when sound is
  // wanted; a real one is closed when it no longer is. A dummy one stays for decoding.
  if (on || d.audible) {
    CloseDevice(d);
    d.failed = false;
  }
}

bool OutputWanted() {
  return D().output_wanted;
}

bool EnsureOpen() {
  Device& d = D();
  if (d.open) return true;
  if (d.failed) return false;
  if (M().holder) {
    if (!d.refused)
      Log::Warning("the sound mixer is held by another runtime; sound stays silent in this one");
    d.refused = true;
    return false;
  }
  if (!detail::MixerLibrary().Open()) {  // not installed: neither driver could open it
    d.failed = true;
    Log::Warning("sound stays silent: " + detail::MixerLibrary().error());
    return false;
  }
  const bool probe = d.output_wanted && DeviceMayExist();
  if (probe && OpenWith(d, nullptr)) {
    d.open = d.audible = true;
  } else {
    if (d.output_wanted && probe) WarnSilent(Mix_GetError());
    if (d.output_wanted && !probe) WarnNoDevice(d);
    if (OpenWith(d, "dummy")) {
      d.open = true;
      d.audible = false;
    }
  }
  if (!d.open) {
    d.failed = true;
    Log::Warning(std::string("the sound mixer cannot open: ") + Mix_GetError());
    return false;
  }
  Mix_AllocateChannels(16);
  M().holder = &d;
  d.generation = ++M().generation;
  return true;
}

bool IsOpen() {
  return D().open;
}

bool Audible() {
  return D().open && D().audible;
}

bool MayBeHeard() {
  Device& d = D();
  if (!d.output_wanted) return false;
  if (d.open) return d.audible;
  if (DeviceMayExist()) return true;
  WarnNoDevice(d);
  return false;
}

std::string DriverName() {
  return D().open ? D().driver : "";
}

void Close() {
  CloseDevice(D());
}

int Generation() {
  return D().generation;
}

void PlayMusic(const void* owner, Mix_Music* music, bool loop, float volume) {
  Device& d = D();
  if (!d.open || !music) return;
  Mix_VolumeMusic(static_cast<int>(std::lround(volume * MIX_MAX_VOLUME)));
  Mix_PlayMusic(music, loop ? -1 : 1);
  d.music_owner = owner;
  d.music = music;
}

bool OwnsMusic(const void* owner) {
  return D().open && owner && D().music_owner == owner;
}

void StopMusic(const void* owner) {
  if (!OwnsMusic(owner)) return;
  Mix_HaltMusic();
  D().music_owner = nullptr;
  D().music = nullptr;
}

void PauseMusic(const void* owner, bool paused) {
  if (!OwnsMusic(owner)) return;
  if (paused)
    Mix_PauseMusic();
  else
    Mix_ResumeMusic();
}

void SetMusicVolume(const void* owner, float volume) {
  if (OwnsMusic(owner)) Mix_VolumeMusic(static_cast<int>(std::lround(volume * MIX_MAX_VOLUME)));
}

void ForgetMusic(Mix_Music* music) {
  Device& d = D();
  if (!d.open || d.music != music) return;
  Mix_HaltMusic();
  d.music_owner = nullptr;
  d.music = nullptr;
}

int AcquireChannel() {
  Device& d = D();
  if (!d.open) return -1;
  if (!d.free_channels.empty()) {
    const int c = d.free_channels.back();
    d.free_channels.pop_back();
    return c;
  }
  const int c = d.next_channel++;
  if (c >= Mix_AllocateChannels(-1)) Mix_AllocateChannels(c + 16);
  return c;
}

void ReleaseChannel(int channel) {
  Device& d = D();
  if (!d.open || channel < 0) return;
  Mix_HaltChannel(channel);
  d.free_channels.push_back(channel);
}

}  // namespace engine::audio
