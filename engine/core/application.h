#pragma once
// Process settings: frame rate, editor mode, the log switch and the content folder.

#include <string>

namespace engine {

class Application {
 public:
  static int targetFrameRate();
  static void set_targetFrameRate(int fps);
  // True when run as the authoring tool (the engine's editor), false in normal play.
  static bool isEditor();
  static void set_isEditor(bool on);
  // The engine log switch.
  static bool logEnabled();
  static void set_logEnabled(bool on);
  // The content folder that scenes, templates, assets and resources load from.
  static const std::string& contentPath();
  static void set_contentPath(std::string dir);
};

}  // namespace engine
