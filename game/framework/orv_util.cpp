/*
 * Reduces the first touch, or the left mouse button in the editor, to one phase and one position.
 * The position is zero when nothing is pressed.
 */
#include "game/framework/orv_util.h"

#include "engine/core/runtime.h"
#include "engine/input/input.h"

using engine::Input;

engine::Vector3 OrvUtil::TouchPosition{0, 0, 0};

OrvUtil::TouchInfo OrvUtil::GetTouch() {
  if (engine::Application::isEditor()) {
    // Press is tested before hold, so a frame that reports both gives BEGAN.
    if (Input::GetMouseButtonDown(0)) return TouchInfo::BEGAN;
    if (Input::GetMouseButton(0)) return TouchInfo::MOVED;
    if (Input::GetMouseButtonUp(0)) return TouchInfo::ENDED;
    return TouchInfo::NONE;
  }
  if (Input::touchCount() == 0) return TouchInfo::NONE;
  // Relies on the engine's phase numbers matching those of TouchInfo.
  return static_cast<TouchInfo>(static_cast<int>(Input::GetTouch(0).phase));
}

engine::Vector3 OrvUtil::GetTouchPosition() {
  if (engine::Application::isEditor()) {
    if (GetTouch() == TouchInfo::NONE) return {0, 0, 0};
    const engine::Vector3 m = Input::mousePosition();
    return {m.x, m.y, 0};
  }
  if (Input::touchCount() > 0) {
    const engine::Touch t = Input::GetTouch(0);
    // The static keeps these values after the finger lifts, although the function then returns
    // zero.
    TouchPosition.x = t.position.x;
    TouchPosition.y = t.position.y;
    return TouchPosition;
  }
  return {0, 0, 0};
}
