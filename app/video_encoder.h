#pragma once
// Encodes RGBA frames into a video file with FFmpeg's libraries: H.264 when the encoder is
// present, otherwise MPEG-4 Part 2, in the container the file's name asks for.

#include <cstdint>
#include <memory>
#include <stdexcept>
#include <string>

namespace torvane::app {

class VideoError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

class VideoEncoder {
 public:
  // Writes to `path` in the container named by `formatOf` (a file name such as "x.mp4"); width
  // and height must be even. With an audio rate (samples a second), the file also gets an AAC
  // stereo track, fed by EncodeAudio. Throws VideoError.
  VideoEncoder(const std::string& path, const std::string& formatOf, int width, int height, int fps,
               int audioRate = 0);
  ~VideoEncoder();
  VideoEncoder(const VideoEncoder&) = delete;
  VideoEncoder& operator=(const VideoEncoder&) = delete;

  // "H.264" or the fallback's name, and whether it is the fallback.
  const std::string& codecName() const;
  bool fallback() const;

  // One frame of RGBA rows, bottom row first (as the renderer reads them back). Throws VideoError.
  void Encode(const std::uint8_t* rgba);
  // Interleaved stereo samples in [-1, 1] that follow the last ones given. Throws VideoError.
  void EncodeAudio(const float* stereo, int samples);
  bool hasAudio() const;
  // Drains the encoders and writes the file's index. Throws VideoError.
  void Finish();

  // Whether a container can be told from a file name.
  static bool KnowsFormat(const std::string& formatOf);

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace torvane::app
