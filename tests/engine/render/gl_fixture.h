#pragma once
// An offscreen GL context for rendering tests. Without one the tests skip with the reason, or
// fail where TORVANE_REQUIRE_GL says the machine must have one.

#include <gtest/gtest.h>

#include <string>

#include "engine/core/runtime.h"
#include "engine/gfx/camera.h"
#include "engine/platform/display.h"
#include "engine/platform/screen.h"
#include "engine/render/graphics.h"
#include "tests/common/gl.h"
#include "tests/common/offscreen_display.h"

using torvane_test::OffscreenDisplay;

struct GlFixture : ::testing::Test {
  void SetUp() override {
    engine::Screen::SetSize(kW, kH);
    std::string why;
    if (!engine::Display::Open(OffscreenDisplay(kW, kH), &why)) TORVANE_NO_GL(why);
  }
  // For fixtures built on this one: whether SetUp ended the test.
  bool NoContext() const { return IsSkipped() || HasFatalFailure(); }
  // An orthographic main camera at z = -10 showing world x and y from -5 to 5.
  engine::Camera& MakeCamera(engine::Color background = {0, 0, 0.2f, 1}) {
    engine::SceneObject& o = engine::CreateObject("Main Camera");
    o.set_tag("MainCamera");
    o.transform().set_position({0, 0, -10});
    auto& cam = o.AddComponent<engine::Camera>();
    cam.set_orthographic(true);
    cam.set_orthographicSize(5);
    cam.set_backgroundColor(background);
    return cam;
  }
  // Screen pixel of a world point on the camera above.
  static int Px(float world) { return static_cast<int>((world + 5) / 10 * kW); }

  static constexpr int kW = 200, kH = 200;
  engine::Runtime rt;
};

inline ::testing::AssertionResult Near(engine::Color got, engine::Color want, float tol = 0.03f) {
  const float d[4] = {got.r - want.r, got.g - want.g, got.b - want.b, got.a - want.a};
  for (float x : d)
    if (x > tol || x < -tol)
      return ::testing::AssertionFailure()
             << "got (" << got.r << ", " << got.g << ", " << got.b << ", " << got.a << ") want ("
             << want.r << ", " << want.g << ", " << want.b << ", " << want.a << ")";
  return ::testing::AssertionSuccess();
}

// A runtime with an offscreen display of its own, the fixture's size (the display closes as its
// runtime ends), for tests of what one runtime leaves to the next.
struct DisplayedRuntime {
  engine::Runtime rt;
  std::string why;
  bool gl = false;
  DisplayedRuntime() {
    engine::Screen::SetSize(GlFixture::kW, GlFixture::kH);
    gl = engine::Display::Open(OffscreenDisplay(GlFixture::kW, GlFixture::kH), &why);
  }
};
