#pragma once
// A test fixture: a runtime with the tuning rig at its defaults, its assets under short names.

#include <gtest/gtest.h>

#include "engine/core/runtime.h"
#include "engine/core/scene_object.h"
#include "tests/common/tuning.h"

namespace torvane_test {

class TuningFixture : public ::testing::Test {
 protected:
  // Steps whole frames of dt until `seconds` of game time have passed.
  void Run(float seconds, float dt = 0.02f) {
    const int frames = static_cast<int>(seconds / dt + 0.5f);
    for (int i = 0; i < frames; ++i) rt.Step(dt);
  }

  engine::Runtime rt;
  torvane_test::Tuning tuning;
  Torvane::AudioData& audio = tuning.audio;
  Torvane::OrderStockData& orderStock = tuning.stock;
  Torvane::MoveData& move = tuning.move;
  Torvane::ParameterData& data = tuning.data;
  engine::SceneObject* parameterObject = &tuning.param->gameObject();
};

}  // namespace torvane_test
