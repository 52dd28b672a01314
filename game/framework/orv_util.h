#pragma once
// Reading the first touch (or, in the authoring tool, the left mouse button) as a phase and a
// position, and invoking callbacks only when they are set.

#include <functional>

#include "engine/core/event.h"
#include "engine/math/math.h"

class OrvUtil {
 public:
  enum class TouchInfo : int {
    NONE = 99,
    BEGAN = 0,
    MOVED = 1,
    STATIONARY = 2,
    ENDED = 3,
    CANCELED = 4
  };

  static TouchInfo GetTouch();
  // Screen pixels of the first touch (or the mouse in the authoring tool); zero when none.
  static engine::Vector3 GetTouchPosition();
  // GetTouchPosition through the camera's screen-to-world conversion (the zero point when none).
  template <class Camera>
  static engine::Vector3 GetTouchWorldPosition(const Camera& camera) {
    return camera.ScreenToWorldPoint(GetTouchPosition());
  }

  static void SafeCall(const std::function<void()>& Event) {
    if (Event) Event();
  }
  template <class... Args>
  static void SafeCall(const engine::Event<Args...>* Event, Args... args) {
    if (Event) Event->Invoke(args...);
  }
  template <class T>
  static void SafeCall(const std::function<void(T)>& Event, T value) {
    if (Event) Event(std::move(value));
  }
  template <class T1, class T2>
  static void SafeCall(const std::function<void(T1, T2)>& Event, T1 Value1, T2 Value2) {
    if (Event) Event(std::move(Value1), std::move(Value2));
  }

  // The last device touch position read (third component 0).
  static engine::Vector3 TouchPosition;
};
