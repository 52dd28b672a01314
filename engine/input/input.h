#pragma once
// Per-frame pointer, button, key and touch state. The window (or a headless script) feeds events
// through InputFeed before each frame; game code reads Input during the frame.

#include <array>
#include <vector>

#include "engine/math/math.h"

namespace engine {

// Platform key codes: lower-case ASCII for letters and digits.
enum class KeyCode : int {
  None = 0,
  Space = 32,
  Alpha0 = 48,
  Alpha1,
  Alpha2,
  Alpha3,
  Alpha4,
  Alpha5,
  Alpha6,
  Alpha7,
  Alpha8,
  Alpha9,
  A = 97,
  B,
  C,
  D,
  E,
  F,
  G,
  H,
  I,
  J,
  K,
  L,
  M,
  N,
  O,
  P,
  Q,
  R,
  S,
  T,
  U,
  V,
  W,
  X,
  Y,
  Z,
  Escape = 27,
  Return = 13,
  F2 = 283,
  F11 = 292,
};

enum class TouchPhase { Began = 0, Moved = 1, Stationary = 2, Ended = 3, Canceled = 4 };

struct Touch {
  int fingerId = 0;
  Vector2 position{0, 0};
  Vector2 deltaPosition{0, 0};
  TouchPhase phase = TouchPhase::Began;
};

class Input {
 public:
  // Pointer position in screen pixels, origin at the bottom left (z = 0).
  static Vector3 mousePosition();
  static bool GetMouseButton(int button);      // held
  static bool GetMouseButtonDown(int button);  // went down this frame
  static bool GetMouseButtonUp(int button);    // went up this frame
  static bool GetKey(KeyCode key);
  static bool GetKeyDown(KeyCode key);
  static bool GetKeyUp(KeyCode key);
  static int touchCount();
  static Touch GetTouch(int index);
  static const std::vector<Touch>& touches();
};

// Where input events enter. Events given between two frames take effect in the next frame;
// BeginFrame (called by the frame loop's input phase) turns them into this frame's state.
class InputFeed {
 public:
  static void MoveMouse(Vector2 screen);
  static void SetMouseButton(int button, bool down);
  static void SetKey(KeyCode key, bool down);
  static void SetTouches(std::vector<Touch> touches);
  static void BeginFrame();
  static void Reset();  // everything released, pointer at the origin
};

}  // namespace engine

namespace engine {
class Runtime;
// Registers the input phase of the frame loop (InputFeed::BeginFrame) on the runtime.
void InstallInputPhase(Runtime& rt);
}  // namespace engine
