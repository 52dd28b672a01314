#include "engine/audio/audio_device.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <vector>

#include "engine/core/log.h"
#include "engine/core/quiet_stderr.h"

namespace engine::audio {

namespace {

struct Device {
  bool output_wanted = false;
  bool open = false;
  bool failed = false;  // neither driver opened; do not retry every load
  bool audible = false;
  std::string driver;
  std::vector<int> free_channels;
  int next_channel = 0;
  int generation = 0;
};

Device& D() {
  static Device d;
  return d;
}

bool OpenWith(const char* driver) {
  if (driver) SDL_setenv("SDL_AUDIODRIVER", driver, 1);
  QuietStderr quiet;  // the sound servers' and ALSA's probing; a failure is reported once below
  if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) return false;
  if (Mix_OpenAudio(44100, AUDIO_S16SYS, 2, 1024) != 0) {
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    return false;
  }
  const char* name = SDL_GetCurrentAudioDriver();
  D().driver = name ? name : "";
  return true;
}

}  // namespace

void SetOutputWanted(bool on) {
  Device& d = D();
  if (d.output_wanted == on) return;
  d.output_wanted = on;
  // A dummy-driver mixer opened for decoding is reopened on the real driver when sound is wanted.
  if (d.open) {
    Close();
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
  if (d.output_wanted && OpenWith(nullptr)) {
    d.open = d.audible = true;
  } else {
    if (d.output_wanted)
      Log::Warning(std::string("no sound device (") + Mix_GetError() + "); sound stays silent");
    if (OpenWith("dummy")) {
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
  ++d.generation;
  return true;
}

bool IsOpen() {
  return D().open;
}

bool Audible() {
  return D().open && D().audible;
}

std::string DriverName() {
  return D().open ? D().driver : "";
}

void Close() {
  Device& d = D();
  if (!d.open) return;
  Mix_HaltChannel(-1);
  Mix_CloseAudio();
  SDL_QuitSubSystem(SDL_INIT_AUDIO);
  d.open = d.audible = false;
  d.driver.clear();
  d.free_channels.clear();
  d.next_channel = 0;
  ++d.generation;  // channels handed out before are gone
}

int Generation() {
  return D().generation;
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
