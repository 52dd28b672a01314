#pragma once
// The sound mixer library, opened by Mix_OpenAudio the first time it is called. The program
// defines the mixer's entry points it uses (mixer_library.cpp) and does not link the library:
// until the mixer is opened, each behaves as the library does before Mix_OpenAudio.

#include "engine/core/shared_library.h"

namespace engine::audio::detail {

SharedLibrary& MixerLibrary();

}  // namespace engine::audio::detail
