/*
 * Keeps the screen's size and optional safe area for the current runtime, and counts real changes
 * so that users can compare changeCount with the value they last saw.
 */
#include "engine/platform/screen.h"

#include <algorithm>
#include <optional>

#include "engine/core/runtime.h"

namespace engine {
namespace {

struct ScreenState : Service {
  int width = Screen::kDefaultWidth;
  int height = Screen::kDefaultHeight;
  // While empty, safeArea works out the whole screen from the current size.
  std::optional<Rect> safe;
  unsigned changes = 0;
};

ScreenState& State() {
  return Runtime::State<ScreenState>();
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
  if (s.safe) return *s.safe;
  return Rect{0, 0, static_cast<float>(s.width), static_cast<float>(s.height)};
}

void Screen::SetSize(int width, int height) {
  ScreenState& s = State();
  // Clamped before the comparison, so SetSize(0, 0) on a 1 x 1 screen is no change.
  width = std::max(1, width);
  height = std::max(1, height);
  if (width == s.width && height == s.height) return;
  s.width = width;
  s.height = height;
  ++s.changes;
}

void Screen::SetSafeArea(Rect area) {
  ScreenState& s = State();
  if (s.safe && *s.safe == area) return;
  s.safe = area;
  ++s.changes;
}

void Screen::ClearSafeArea() {
  ScreenState& s = State();
  if (!s.safe) return;
  s.safe.reset();
  ++s.changes;
}

void Screen::Reset() {
  // The count survives the reset and moves on; restarting at 0 could hide the change from a user
  // who last saw 1.
  const unsigned changes = State().changes;
  State() = ScreenState{};
  State().changes = changes + 1;
}

unsigned Screen::changeCount() {
  return State().changes;
}

}  // namespace engine
