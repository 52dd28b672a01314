/*
 * Computes how many seconds a WAV file lasts, in two separate ways. WavEffectLength has SDL load
 * the file, runs the conversion to the decoding format and divides the resulting byte count by
 * that format's bytes per second. WavMusicLength converts nothing: it walks the RIFF chunks and
 * divides the data chunk's length by the file's own rate and frame size. Both give an empty result
 * when a step fails, never a partial estimate.
 */
#include "engine/audio/detail/wav_length.h"

#include <SDL.h>

#include <array>
#include <cstdint>
#include <cstring>
#include <fstream>

namespace engine::audio::detail {

namespace {

// The top byte is widened to unsigned before its shift, because shifting a value of 128 or more by
// 24 would reach the sign bit of an int.
std::uint32_t Le32(const unsigned char* p) {
  return p[0] | (p[1] << 8) | (p[2] << 16) | (static_cast<std::uint32_t>(p[3]) << 24);
}

std::uint16_t Le16(const unsigned char* p) {
  return static_cast<std::uint16_t>(p[0] | (p[1] << 8));
}

bool IsWav(const std::string& file) {
  std::ifstream in(file, std::ios::binary);
  std::array<char, 4> magic{};
  // The mixer reads a file as WAV by its first four bytes alone.
  return in.read(magic.data(), magic.size()) &&
         (std::memcmp(magic.data(), "RIFF", 4) == 0 || std::memcmp(magic.data(), "WAVE", 4) == 0);
}

}  // namespace

std::optional<float> WavEffectLength(const std::string& file) {
  if (!IsWav(file)) return std::nullopt;
  SDL_AudioSpec wav;
  Uint8* buf = nullptr;
  Uint32 len = 0;
  if (!SDL_LoadWAV(file.c_str(), &wav, &buf, &len)) return std::nullopt;
  // The same conversion the mixer makes, run for the size it ends at.
  Uint32 converted = len;
  SDL_AudioCVT cvt;
  const int need = SDL_BuildAudioCVT(&cvt, wav.format, wav.channels, wav.freq, kDecodeFormat,
                                     kDecodeChannels, kDecodeRate);
  if (need < 0) {
    SDL_FreeWAV(buf);
    return std::nullopt;
  }
  // Zero means the file is already in the decoding format, so the loaded length stands as it is.
  if (need > 0) {
    const int frame = SDL_AUDIO_BITSIZE(wav.format) / 8 * wav.channels;
    // Drops a trailing partial frame: for 16-bit stereo, frame is 4 and 1003 bytes become 1000.
    cvt.len = static_cast<int>(len & ~static_cast<Uint32>(frame - 1));
    // SDL converts in place, so the buffer needs room for the largest intermediate size, len times
    // len_mult.
    cvt.buf = static_cast<Uint8*>(SDL_calloc(1, static_cast<size_t>(cvt.len) * cvt.len_mult));
    if (!cvt.buf) {
      SDL_FreeWAV(buf);
      return std::nullopt;
    }
    SDL_memcpy(cvt.buf, buf, static_cast<size_t>(cvt.len));
    const bool ok = SDL_ConvertAudio(&cvt) == 0;
    converted = static_cast<Uint32>(cvt.len_cvt);
    SDL_free(cvt.buf);
    if (!ok) {
      SDL_FreeWAV(buf);
      return std::nullopt;
    }
  }
  SDL_FreeWAV(buf);
  const int bytes = SDL_AUDIO_BITSIZE(kDecodeFormat) / 8;
  // The divisor is 44100 * 2 * 2 = 176400 bytes per second, so 352800 converted bytes give 2
  // seconds.
  return static_cast<float>(converted) / static_cast<float>(kDecodeRate * kDecodeChannels * bytes);
}

std::optional<float> WavMusicLength(const std::string& file) {
  std::ifstream in(file, std::ios::binary | std::ios::ate);
  if (!in) return std::nullopt;
  const std::streamoff size = in.tellg();
  in.seekg(0);
  unsigned char head[12];
  if (size < 12 || !in.read(reinterpret_cast<char*>(head), 12) ||
      std::memcmp(head, "RIFF", 4) != 0 || std::memcmp(head + 8, "WAVE", 4) != 0)
    return std::nullopt;
  std::streamoff at = 12;
  int rate = 0, frame = 0;
  while (at + 8 <= size) {
    unsigned char chunk[8];
    if (!in.read(reinterpret_cast<char*>(chunk), 8)) return std::nullopt;
    const std::uint32_t length = Le32(chunk + 4);
    const std::streamoff body = at + 8;
    // The sum is made in the wider streamoff, so a large 32-bit length cannot wrap round and pass
    // this test.
    if (body + length > size) return std::nullopt;
    if (std::memcmp(chunk, "fmt ", 4) == 0) {
      unsigned char fmt[16];
      if (length < 16 || !in.read(reinterpret_cast<char*>(fmt), 16)) return std::nullopt;
      const int tag = Le16(fmt), channels = Le16(fmt + 2), bits = Le16(fmt + 14);
      rate = static_cast<int>(Le32(fmt + 4));
      if (tag != 1 || (channels != 1 && channels != 2) || (bits != 8 && bits != 16) || rate <= 0)
        return std::nullopt;
      frame = channels * bits / 8;
    } else if (std::memcmp(chunk, "data", 4) == 0) {
      // A zero frame means that no fmt chunk came before the data.
      if (frame == 0 || length == 0) return std::nullopt;
      return static_cast<float>(static_cast<double>(length) / (static_cast<double>(rate) * frame));
    } else if (std::memcmp(chunk, "LIST", 4) != 0 && std::memcmp(chunk, "fact", 4) != 0) {
      return std::nullopt;
    }
    // RIFF pads chunks to an even size: a body at 20 with length 5 puts the next header at 26.
    at = body + length + (length & 1);
    in.seekg(at);
  }
  return std::nullopt;
}

}  // namespace engine::audio::detail
