#pragma once
// The length a clip has once the mixer has read it, found for a plain WAV file without the mixer:
// a run that plays nothing aloud needs clips only for their lengths, and the mixer library is the
// largest the program loads.

#include <SDL_audio.h>

#include <optional>
#include <string>

namespace engine::audio::detail {

// The mixer's format when it opens without a sound card, to decode only.
inline constexpr int kDecodeRate = 44100;
inline constexpr SDL_AudioFormat kDecodeFormat = AUDIO_S16SYS;
inline constexpr int kDecodeChannels = 2;

// Seconds of sound of a WAV file read whole and converted to the decoding format, as the
// mixer's effects are. Empty when it is no WAV file or SDL cannot read it.
std::optional<float> WavEffectLength(const std::string& file);

// Seconds of a WAV file streamed as music: the file's own frames at its own rate. Empty unless
// it is plain 8- or 16-bit PCM, mono or stereo, with nothing but fmt, LIST, fact and data chunks
// and some data, which is all this reader vouches for.
std::optional<float> WavMusicLength(const std::string& file);

}  // namespace engine::audio::detail
