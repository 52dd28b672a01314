/*
 * Buffers button, key and touch events and publishes them as one snapshot per frame. InputFeed
 * records into the next_ and _since members, and BeginFrame copies those into the members that
 * Input reads, so these queries hold still until the next BeginFrame or Reset. The pointer is not
 * buffered: MoveMouse is visible to mousePosition at once. InstallInputPhase hooks BeginFrame into
 * the runtime's input phase.
 */
#include "engine/input/input.h"

#include <map>

#include "engine/core/runtime.h"

namespace engine {

namespace {

struct State : Service {
  Vector2 mouse{0, 0};
  std::array<bool, 3> held{}, down{}, up{};
  std::array<bool, 3> next_held{};
  // A press and release between two frames still counts as a press in the next frame.
  std::array<bool, 3> pressed_since{}, released_since{};
  std::map<int, bool> keys, keys_down, keys_up, next_keys, keys_pressed_since, keys_released_since;
  std::vector<Touch> touches, next_touches;
};

State& S() {
  return Runtime::State<State>();
}

// Guards the array indexes: a button outside 0 to 2 reads as not pressed and is ignored when fed.
bool Valid(int b) {
  return b >= 0 && b < 3;
}

}  // namespace

Vector3 Input::mousePosition() {
  return {S().mouse.x, S().mouse.y, 0};
}
bool Input::GetMouseButton(int b) {
  return Valid(b) && S().held[b];
}
bool Input::GetMouseButtonDown(int b) {
  return Valid(b) && S().down[b];
}
bool Input::GetMouseButtonUp(int b) {
  return Valid(b) && S().up[b];
}
bool Input::GetKey(KeyCode k) {
  // operator[] adds a false entry for a key not seen before, so such a key reads as up, but the
  // query does write to the map.
  return S().keys[static_cast<int>(k)];
}
bool Input::GetKeyDown(KeyCode k) {
  return S().keys_down[static_cast<int>(k)];
}
bool Input::GetKeyUp(KeyCode k) {
  return S().keys_up[static_cast<int>(k)];
}
int Input::touchCount() {
  return static_cast<int>(S().touches.size());
}
Touch Input::GetTouch(int i) {
  const auto& t = S().touches;
  return i >= 0 && i < static_cast<int>(t.size()) ? t[i] : Touch{};
}
const std::vector<Touch>& Input::touches() {
  return S().touches;
}

void InputFeed::MoveMouse(Vector2 p) {
  S().mouse = p;
}

void InputFeed::SetMouseButton(int b, bool down) {
  if (!Valid(b)) return;
  State& s = S();
  // Compared with next_held, not held, so a repeated down event without a release marks no second
  // press.
  if (down && !s.next_held[b]) s.pressed_since[b] = true;
  if (!down && s.next_held[b]) s.released_since[b] = true;
  s.next_held[b] = down;
}

void InputFeed::SetKey(KeyCode k, bool down) {
  State& s = S();
  const int c = static_cast<int>(k);
  if (down && !s.next_keys[c]) s.keys_pressed_since[c] = true;
  if (!down && s.next_keys[c]) s.keys_released_since[c] = true;
  s.next_keys[c] = down;
}

void InputFeed::SetTouches(std::vector<Touch> t) {
  S().next_touches = std::move(t);
}

void InputFeed::BeginFrame() {
  State& s = S();
  for (int b = 0; b < 3; ++b) {
    // A button pressed and released since the last call gives down and up both true with held
    // false.
    s.down[b] = s.pressed_since[b];
    s.up[b] = s.released_since[b];
    s.held[b] = s.next_held[b];
    s.pressed_since[b] = s.released_since[b] = false;
  }
  s.keys_down.clear();
  s.keys_up.clear();
  for (auto& [k, v] : s.keys_pressed_since)
    if (v) s.keys_down[k] = true;
  for (auto& [k, v] : s.keys_released_since)
    if (v) s.keys_up[k] = true;
  s.keys_pressed_since.clear();
  s.keys_released_since.clear();
  s.keys = s.next_keys;
  // Copied, not moved, so the same touches are published each frame until SetTouches replaces
  // them.
  s.touches = s.next_touches;
}

void InputFeed::Reset() {
  State& s = S();
  s.mouse = {0, 0};
  s.held = s.down = s.up = s.next_held = s.pressed_since = s.released_since = {};
  s.keys.clear();
  s.keys_down.clear();
  s.keys_up.clear();
  s.next_keys.clear();
  s.keys_pressed_since.clear();
  s.keys_released_since.clear();
  s.touches.clear();
  s.next_touches.clear();
}

}  // namespace engine

#include "engine/core/runtime.h"

namespace engine {
void InstallInputPhase(Runtime& rt) {
  rt.AddHook(Phase::Input, frame_order::input::kBeginFrame, [] { InputFeed::BeginFrame(); });
}
}  // namespace engine
