#pragma once
// Game time, read from the current runtime.

namespace engine {

// Game time. Scaled values follow timeScale; inside a fixed step deltaTime is the fixed step.
class Time {
 public:
  static float deltaTime();
  static float unscaledDeltaTime();
  static float time();
  static float unscaledTime();
  static float timeScale();
  static void set_timeScale(float s);
  static int frameCount();
  static float fixedTime();
  static constexpr float fixedDeltaTime() { return 0.02f; }
  static bool inFixedTimeStep();
};

}  // namespace engine
