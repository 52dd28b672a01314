#pragma once
// A sound loaded from content/Resources (WAV or OGG), by path without extension:
// engine::Resources::Load<engine::AudioClip>("SE/pick").

#include <memory>
#include <string>

struct Mix_Chunk;

namespace engine {

class AudioClip {
 public:
  AudioClip(std::string name, Mix_Chunk* chunk, float length);
  ~AudioClip();
  AudioClip(const AudioClip&) = delete;
  AudioClip& operator=(const AudioClip&) = delete;

  // The file name without folder or extension.
  const std::string& name() const { return name_; }
  // Seconds of sound.
  float length() const { return length_; }
  Mix_Chunk* chunk() const { return chunk_; }

  // Reads a sound file; null (and a warning) when it cannot be read or no mixer opens.
  static std::shared_ptr<AudioClip> LoadFile(const std::string& file);

 private:
  std::string name_;
  Mix_Chunk* chunk_;
  float length_;
};

}  // namespace engine
