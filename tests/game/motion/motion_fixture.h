#pragma once
// A runtime with the tuning singleton and fresh (default) tuning assets that a test may edit.

#include <gtest/gtest.h>

#include "engine/core/runtime.h"
#include "engine/core/scene_object.h"
#include "game/model/parameter.h"

namespace motion_test {

class TuningFixture : public ::testing::Test {
 protected:
  TuningFixture() {
    data._audioData = &audio;
    data._orderStockData = &orderStock;
    data._moveData = &move;
    parameterObject = &engine::CreateObject("Parameter");
    parameterObject->AddComponent<Torvane::Parameter>()._data = &data;
  }

  // Steps whole frames of dt until `seconds` of game time have passed.
  void Run(float seconds, float dt = 0.02f) {
    const int frames = static_cast<int>(seconds / dt + 0.5f);
    for (int i = 0; i < frames; ++i) rt.Step(dt);
  }

  engine::Runtime rt;
  Torvane::AudioData audio;
  Torvane::OrderStockData orderStock;
  Torvane::MoveData move;
  Torvane::ParameterData data;
  engine::SceneObject* parameterObject = nullptr;
};

}  // namespace motion_test
