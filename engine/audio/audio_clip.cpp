#include "engine/audio/audio_clip.h"

#include <SDL_mixer.h>

#include <filesystem>

#include "engine/audio/audio_device.h"
#include "engine/audio/detail/wav_length.h"
#include "engine/core/log.h"
#include "engine/core/resources.h"

namespace engine {

AudioClip::AudioClip(std::string name, Mix_Chunk* chunk, float length)
    : name_(std::move(name)), chunk_(chunk), length_(length) {}

AudioClip::AudioClip(std::string name, Mix_Music* music, std::string file, float length)
    : name_(std::move(name)),
      chunk_(nullptr),
      music_(music),
      streamed_(music != nullptr),
      file_(std::move(file)),
      length_(length) {}

AudioClip::AudioClip(std::string name, std::string file, bool streamed, float length)
    : name_(std::move(name)),
      chunk_(nullptr),
      streamed_(streamed),
      file_(std::move(file)),
      length_(length) {}

AudioClip::~AudioClip() {
  if (music_) audio::ForgetMusic(music_);
  if (chunk_) Mix_FreeChunk(chunk_);
  if (music_) Mix_FreeMusic(music_);
}

namespace {

Mix_Chunk* Decode(const std::string& file) {
  Mix_Chunk* chunk = Mix_LoadWAV(file.c_str());
  if (!chunk) return nullptr;
  // The mixer keeps the buffer its conversion worked in, several times the sound's size (4.5 MB
  // for 1.1 MB of music); keep the sound at its exact size.
  if (chunk->allocated && chunk->alen > 0)
    if (void* exact = SDL_realloc(chunk->abuf, chunk->alen))
      chunk->abuf = static_cast<Uint8*>(exact);
  return chunk;
}

}  // namespace

Mix_Chunk* AudioClip::chunk() const {
  if (!chunk_ && !file_.empty() && audio::EnsureOpen()) chunk_ = Decode(file_);
  return chunk_;
}

Mix_Music* AudioClip::music() const {
  if (!music_ && streamed_ && audio::EnsureOpen()) {
    music_ = Mix_LoadMUS(file_.c_str());
    streamed_ = music_ != nullptr;  // a file the stream cannot read is played whole
  }
  return music_;
}

std::shared_ptr<AudioClip> AudioClip::LoadFile(const std::string& file) {
  const std::filesystem::path path(file);
  const bool bgm = path.parent_path().filename() == "BGM";
  // With no sound to be heard, a clip is needed for its length alone, which a WAV file gives
  // without the mixer; the mixer then opens only if the clip is played aloud or decoded.
  if (!audio::IsOpen() && !audio::MayBeHeard()) {
    const auto length =
        bgm ? audio::detail::WavMusicLength(file) : audio::detail::WavEffectLength(file);
    if (length) return std::make_shared<AudioClip>(path.stem().string(), file, bgm, *length);
  }
  if (!audio::EnsureOpen()) return nullptr;
  if (bgm) {
    if (Mix_Music* music = Mix_LoadMUS(file.c_str())) {
      const double seconds = Mix_MusicDuration(music);
      return std::make_shared<AudioClip>(path.stem().string(), music, file,
                                         seconds > 0 ? static_cast<float>(seconds) : 0.0f);
    }
    // A file the stream cannot read is tried whole, as any other sound.
  }
  Mix_Chunk* chunk = Decode(file);
  if (!chunk) {
    Log::Warning(file + ": cannot read the sound (" + Mix_GetError() + ")");
    return nullptr;
  }
  // The mixer keeps the buffer its conversion worked in, several times the sound's size (4.5 MB
  // for 1.1 MB of music); keep the sound at its exact size.
  if (chunk->allocated && chunk->alen > 0)
    if (void* exact = SDL_realloc(chunk->abuf, chunk->alen))
      chunk->abuf = static_cast<Uint8*>(exact);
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
