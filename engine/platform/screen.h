#pragma once
// The screen the game draws to: its size in pixels and the safe area that notches and rounded
// corners leave free. Headless runs set both from the command line; the window sets them otherwise.

#include "engine/math/math.h"

namespace engine {

class Screen {
 public:
  static constexpr int kDefaultWidth = 1080;
  static constexpr int kDefaultHeight = 1920;

  static int width();
  static int height();
  // In pixels, origin at the bottom left. The whole screen unless a safe area was set.
  static Rect safeArea();

  // Sizes below one pixel are taken as one, so aspect ratios stay defined.
  static void SetSize(int width, int height);
  // Stored as given; it keeps its pixels when the size changes later.
  static void SetSafeArea(Rect area);
  // Back to the whole screen, following later size changes.
  static void ClearSafeArea();
  // Default size and whole-screen safe area (tests and fresh runs).
  static void Reset();
  // Grows by one whenever the size or the safe area changes, so that whatever was fitted to the
  // screen can tell that it must fit itself again.
  static unsigned changeCount();
};

}  // namespace engine
