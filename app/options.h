#pragma once
// The command line of the game executable.

#include <optional>
#include <string>
#include <vector>

namespace torvane::app {

struct Options {
  bool headless = false;
  int frames = -1;  // -1: until the window closes (headless: kDefaultHeadlessFrames)
  float fixed_dt = 1.0f / 60.0f;
  bool fixed_dt_set = false;
  std::string scene = "Ingame";
  bool scene_set = false;
  int stage = 0;  // 0: none asked for (a window resumes the stored stage, headless plays stage 1)
  std::string content = "";  // empty: the content folder found beside the executable or source
  bool authoring = false;
  int screen_w = 1080, screen_h = 1920;
  std::optional<std::vector<float>> safe_area;  // x, y, w, h in pixels
  std::string script, dump_state, screenshot;
  std::string play_record;  // a record file played back from the first frame
  bool help = false, version = false;
};

constexpr int kDefaultHeadlessFrames = 600;

// Parses argv; throws std::invalid_argument with a one-line message on bad arguments.
Options ParseOptions(const std::vector<std::string>& args);
std::string UsageText();

}  // namespace torvane::app
