#pragma once
// Offline export of a recording to video: the recording is replayed in an offscreen window at a
// fixed frame duration, exactly as P plays it, with the finger shown, and every frame is encoded,
// with the game's sound mixed from the clips its sources play.
// Rendering runs on the calling thread, encoding on its own; pixels come back through pixel
// buffer objects so the copy of one frame overlaps the work on the next.
//
//   torvane-author capture RECORD.json --out FILE.mp4 [--screen WxH] [--fps N] [--content DIR]
//                          [--scene NAME] [--frames-dir DIR]

#include <cstdint>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "game/input/mouse_records.h"

namespace engine {
class Runtime;
}

namespace torvane::app {

// A bad option, record file or content: one line, exit status 2.
class CaptureInputError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

struct CaptureOptions {
  std::string record, out, content, scene = "Ingame", framesDir;
  int width = 1080, height = 1920, fps = 60;
};

// Throws CaptureInputError.
CaptureOptions ParseCaptureOptions(const std::vector<std::string>& args);
extern const char* const kCaptureUsage;

// The replay: one frame at a time, rendered offscreen.
class CaptureSession {
 public:
  // Loads the scene, queues the recording for playback on the first frame and opens the
  // offscreen window. Throws CaptureInputError on bad content, std::runtime_error when no window
  // can be opened.
  CaptureSession(const CaptureOptions& options, Shared::OrvInput::MouseRecords records);
  ~CaptureSession();

  // The frames of the whole replay: until the frame whose updates see the last sample.
  int totalFrames() const { return total_; }
  // Runs the next frame, renders it and queues its pixels (StepFrame, then DrawFrame).
  void RenderNext() {
    StepFrame();
    DrawFrame();
  }
  void StepFrame();
  void DrawFrame();
  int queued() const;
  // The oldest queued frame's pixels (RGBA, bottom row first); false when none is queued.
  bool TakeFrame(std::vector<std::uint8_t>& rgba);

  // The game's sound: the mixer's sample rate, or 0 when no mixer could open (a silent video).
  int audioRate() const;
  // The sound of the frames stepped since the last call, as interleaved stereo: every playing
  // source's clip from where it was to where it is now, at its volume, mixed.
  std::vector<float> TakeAudio();

 private:
  struct Sound;
  void MixStep();

  std::unique_ptr<engine::Runtime> rt_;
  float dt_;
  int fps_;
  int total_ = 0;
  std::unique_ptr<Sound> sound_;
};

struct CaptureReport {
  int frames = 0;
  double videoSeconds = 0, wallSeconds = 0;
  std::string codec;
};

// The whole export: renders, encodes on a second thread, writes to a temporary file beside the
// target and renames it at the end. progress: draw the bar on stderr. Throws CaptureInputError,
// std::runtime_error (an encoder or file error); an interrupted export (SIGINT, SIGTERM) leaves
// nothing at the target and throws CaptureInterrupted (RunCapture installs the handlers).
class CaptureInterrupted : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};
CaptureReport Export(const CaptureOptions& options, bool progress);

// The command: parses, exports, prints the summary. Returns the exit status.
int RunCapture(const std::vector<std::string>& args);

}  // namespace torvane::app
