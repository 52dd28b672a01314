/*
 * Holds one screen size and an optional safe area for the whole process, created with the default
 * size on first use.
 */
#include "engine/ui/screen.h"

#include <algorithm>
#include <optional>

namespace engine {
namespace {

struct ScreenState {
  int width = Screen::kDefaultWidth;
  int height = Screen::kDefaultHeight;
  std::optional<Rect> safe;
};

ScreenState& State() {
  static ScreenState s;
  return s;
}

}  // namespace

int Screen::width() {
  return State().width;
}

int Screen::height() {
  return State().height;
}

Rect Screen::safeArea() {
  const ScreenState& s = State();
  // Without an override the safe area follows the current size; an override stays as given, even
  // across SetSize, until cleared or reset.
  if (s.safe) return *s.safe;
  return Rect{0, 0, static_cast<float>(s.width), static_cast<float>(s.height)};
}

// Sizes below 1 become 1, so a ratio of the two never divides by zero.
void Screen::SetSize(int width, int height) {
  State().width = std::max(1, width);
  State().height = std::max(1, height);
}

void Screen::SetSafeArea(Rect area) {
  State().safe = area;
}

void Screen::ClearSafeArea() {
  State().safe.reset();
}

void Screen::Reset() {
  State() = ScreenState{};
}

}  // namespace engine
