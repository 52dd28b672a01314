#include "engine/audio/audio_clip.h"

#include <SDL_mixer.h>

#include <filesystem>

#include "engine/audio/audio_device.h"
#include "engine/core/log.h"
#include "engine/core/resources.h"

namespace engine {

AudioClip::AudioClip(std::string name, Mix_Chunk* chunk, float length)
    : name_(std::move(name)), chunk_(chunk), length_(length) {}

AudioClip::~AudioClip() {
  if (chunk_) Mix_FreeChunk(chunk_);
}

std::shared_ptr<AudioClip> AudioClip::LoadFile(const std::string& file) {
  if (!audio::EnsureOpen()) return nullptr;
  Mix_Chunk* chunk = Mix_LoadWAV(file.c_str());
  if (!chunk) {
    Log::Warning(file + ": cannot read the sound (" + Mix_GetError() + ")");
    return nullptr;
  }
  int freq = 0, channels = 0;
  Uint16 format = 0;
  Mix_QuerySpec(&freq, &format, &channels);
  const int bytes = SDL_AUDIO_BITSIZE(format) / 8;
  const float length =
      freq > 0 && channels > 0 && bytes > 0
          ? static_cast<float>(chunk->alen) / static_cast<float>(freq * channels * bytes)
          : 0.0f;
  return std::make_shared<AudioClip>(std::filesystem::path(file).stem().string(), chunk, length);
}

namespace {
[[maybe_unused]] const bool registered = [] {
  Resources::RegisterLoader<AudioClip>({".wav", ".ogg"}, &AudioClip::LoadFile);
  return true;
}();
}  // namespace

}  // namespace engine
