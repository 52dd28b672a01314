#pragma once
// Two small behaviours that fit the UI to the device when they are created, and again whenever the
// screen changes (a resized window, full screen): a canvas scaler that matches the height on
// screens wider than the reference, and anchors pulled inside the safe area.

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
  void OnUpdate() override;

 private:
  void Apply();
  float authored_ = 0;  // the scaler's own match, used on screens that are not wide
  unsigned fittedTo_ = 0;
};

class SafeAreaBounds : public engine::Behaviour {
 public:
  engine::RectTransform* target = nullptr;
  void OnCreate() override;
  void OnUpdate() override;

 private:
  void ApplySafeArea();
  engine::Vector2 authoredMin_, authoredMax_;  // the anchors as laid out, clamped afresh each time
  unsigned fittedTo_ = 0;
};
