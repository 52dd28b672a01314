#pragma once
// Two small behaviours that fit the UI to the device when they are created: a canvas scaler that
// matches the height on screens wider than the reference, and anchors pulled inside the safe area.

#include "engine/core/component.h"
#include "engine/math/math.h"

namespace engine {
class RectTransform;
}

class WideScreenResize : public engine::Behaviour {
 public:
  static inline const engine::Vector2 ScreenSize{640, 1136};
  const float WideScreenJudgeRate;

  WideScreenResize() : WideScreenJudgeRate(ScreenSize.y / ScreenSize.x) {}
  void OnCreate() override;
};

class SafeAreaBounds : public engine::Behaviour {
 public:
  engine::RectTransform* target = nullptr;
  void OnCreate() override;

 private:
  void ApplySafeArea();
};
