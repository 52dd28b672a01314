#pragma once
// A sound loaded from content/Resources (WAV or OGG), by path without extension:
// engine::Resources::Load<engine::AudioClip>("SE/pick").

#include <memory>
#include <string>

struct Mix_Chunk;
typedef struct _Mix_Music Mix_Music;

namespace engine {

// Music (a sound under a "BGM" folder) is streamed from its file while it plays instead of being
// decoded whole.
class AudioClip {
 public:
  AudioClip(std::string name, Mix_Chunk* chunk, float length);
  // A streamed clip; its samples are decoded whole only if someone asks for chunk().
  AudioClip(std::string name, Mix_Music* music, std::string file, float length);
  // A clip known by its length; the file is decoded, or its stream opened, when first asked for.
  AudioClip(std::string name, std::string file, bool streamed, float length);
  ~AudioClip();
  AudioClip(const AudioClip&) = delete;
  AudioClip& operator=(const AudioClip&) = delete;

  // The file name without folder or extension.
  const std::string& name() const { return name_; }
  // Seconds of sound.
  float length() const { return length_; }
  // The decoded samples, at the mixer's format (decoded on first use for a streamed clip).
  Mix_Chunk* chunk() const;
  // The stream of a streamed clip (opened on first use), else null.
  Mix_Music* music() const;

  // Reads a sound file; null (and a warning) when it cannot be read or no mixer opens.
  static std::shared_ptr<AudioClip> LoadFile(const std::string& file);

 private:
  std::string name_;
  mutable Mix_Chunk* chunk_;
  mutable Mix_Music* music_ = nullptr;
  mutable bool streamed_ = false;
  std::string file_;
  float length_;
};

}  // namespace engine
