#pragma once
// Immediate-mode GUI for behaviours' OnGUI hooks, over Dear ImGui. Rectangles are in screen
// pixels with the origin at the top left, as immediate-mode GUIs lay out. OnGUI runs once per
// rendered frame, after the canvases are drawn; the pointer is the engine's, so scripted input
// presses these buttons too.

#include <string>

#include "engine/math/math.h"

namespace engine {

class GUI {
 public:
  // True in the frame the button is clicked.
  static bool Button(Rect position, const std::string& text);
  static void Label(Rect position, const std::string& text);
  // The value dragged between leftValue and rightValue; a press on the track jumps to it.
  static float HorizontalSlider(Rect position, float value, float leftValue, float rightValue);
  // True while OnGUI hooks are running (the only time the calls above draw).
  static bool active();
  // True when the pointer was over a GUI window in the last drawn frame: presses there are the
  // GUI's, and the event system gives them to no UI element below.
  static bool pointerCaptured();
};

}  // namespace engine
