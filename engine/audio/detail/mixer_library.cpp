/*
 * Defines the SDL_mixer functions the program calls and forwards each to the shared library loaded
 * at run time. Mix_OpenAudio opens that library itself; the other entry points only look up their
 * function in it and, when there is none, set an SDL error and return a fallback value. Callers
 * therefore use the ordinary SDL_mixer API and see a missing library as an ordinary failure.
 */
#include "engine/audio/detail/mixer_library.h"

#include <SDL.h>
#include <SDL_mixer.h>

namespace engine::audio::detail {

SharedLibrary& MixerLibrary() {
  // Built on the first call and shared by every entry point, so opening it once serves them all.
  static SharedLibrary lib("libSDL2_mixer-2.0.so.0");
  return lib;
}

namespace {
// A call before the mixer was opened: what the library itself says then.
void NotOpen() {
  // Mix_GetError reads SDL's error text, so a caller's warning shows this message.
  SDL_SetError("Audio device hasn't been opened");
}
}  // namespace

}  // namespace engine::audio::detail

using engine::audio::detail::MixerLibrary;

// Each entry point calls the library's own of the same name, or, while the library is not open,
// gives what the library gives before Mix_OpenAudio.
#define MIXER_ENTRY(RET, NAME, PARAMS, ARGS, MISSING)                            \
  RET SDLCALL NAME PARAMS {                                                      \
    static std::atomic<decltype(&NAME)> slot{nullptr};                           \
    if (auto* f = engine::FindEntry(MixerLibrary(), slot, #NAME)) return f ARGS; \
    engine::audio::detail::NotOpen();                                            \
    return MISSING;                                                              \
  }

// Written out instead of using the macro because it must open the library first and report why
// that failed. Both failures return -1, as a failed open does in SDL_mixer, so callers need no
// separate check.
int SDLCALL Mix_OpenAudio(int frequency, Uint16 format, int channels, int chunksize) {
  static std::atomic<decltype(&Mix_OpenAudio)> slot{nullptr};
  if (!MixerLibrary().Open()) {
    // Passed through "%s" so that a percent sign in the loader's message is not read as a format.
    SDL_SetError("%s", MixerLibrary().error().c_str());
    return -1;
  }
  auto* f = engine::FindEntry(MixerLibrary(), slot, "Mix_OpenAudio");
  if (!f) {
    SDL_SetError("%s has no Mix_OpenAudio", MixerLibrary().soname().c_str());
    return -1;
  }
  return f(frequency, format, channels, chunksize);
}

MIXER_ENTRY(void, Mix_CloseAudio, (void), (), void())
MIXER_ENTRY(int, Mix_QuerySpec, (int* frequency, Uint16* format, int* channels),
            (frequency, format, channels), 0)
MIXER_ENTRY(int, Mix_AllocateChannels, (int numchans), (numchans), 0)
MIXER_ENTRY(Mix_Chunk*, Mix_LoadWAV, (const char* file), (file), nullptr)
MIXER_ENTRY(Mix_Music*, Mix_LoadMUS, (const char* file), (file), nullptr)
MIXER_ENTRY(void, Mix_FreeChunk, (Mix_Chunk * chunk), (chunk), void())
MIXER_ENTRY(void, Mix_FreeMusic, (Mix_Music * music), (music), void())
MIXER_ENTRY(double, Mix_MusicDuration, (Mix_Music * music), (music), -1.0)
MIXER_ENTRY(int, Mix_PlayChannel, (int channel, Mix_Chunk* chunk, int loops),
            (channel, chunk, loops), -1)
MIXER_ENTRY(int, Mix_PlayMusic, (Mix_Music * music, int loops), (music, loops), -1)
MIXER_ENTRY(int, Mix_Volume, (int channel, int volume), (channel, volume), 0)
MIXER_ENTRY(int, Mix_VolumeMusic, (int volume), (volume), 0)
MIXER_ENTRY(int, Mix_HaltChannel, (int channel), (channel), 0)
MIXER_ENTRY(int, Mix_HaltMusic, (void), (), 0)
MIXER_ENTRY(void, Mix_Pause, (int channel), (channel), void())
MIXER_ENTRY(void, Mix_Resume, (int channel), (channel), void())
MIXER_ENTRY(void, Mix_PauseMusic, (void), (), void())
MIXER_ENTRY(void, Mix_ResumeMusic, (void), (), void())
MIXER_ENTRY(int, Mix_PausedMusic, (void), (), 0)
MIXER_ENTRY(int, Mix_PlayingMusic, (void), (), 0)
