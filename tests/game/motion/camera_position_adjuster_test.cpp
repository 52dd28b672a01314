// Camera fitting by bisection: orthographic size, field of view and distance, the edges of their
// search ranges, points behind the camera, and the safe area as a viewport rectangle.

#include <gtest/gtest.h>

#include <cmath>

#include "engine/core/runtime.h"
#include "engine/core/scene_object.h"
#include "engine/gfx/camera.h"
#include "engine/platform/screen.h"
#include "game/model/camera_model.h"
#include "game/motion/camera_position_adjuster.h"

using namespace engine;
using Torvane::CameraModel;
using Torvane::CameraPositionAdjuster;
using Mode = Torvane::CameraPositionAdjustMode;

namespace {

const Rect kFull{0, 0, 1, 1};

// Corners of a square of half-size `h` at z = 0, centred on the origin.
std::vector<Vector3> Square(float h) {
  return {{-h, -h, 0}, {-h, h, 0}, {h, -h, 0}, {h, h, 0}};
}

class CameraPositionAdjusterTest : public ::testing::Test {
 protected:
  Camera& MakeCamera(bool ortho, Vector3 pos = {0, 0, -10}) {
    SceneObject& o = CreateObject("Camera");
    o.transform().set_position(pos);
    Camera& c = o.AddComponent<Camera>();
    c.set_orthographic(ortho);
    return c;
  }
  Runtime rt;
};

TEST_F(CameraPositionAdjusterTest, OrthographicFitEndsWithinASmallStepOfTheSmallestSize) {
  struct Case {
    const char* name;
    int width, height;
    Rect viewport;
    std::vector<Vector3> points;
    float expected;
  };
  const Case cases[] = {
      // The width decides on a tall phone: 10 × 1920 / 1080.
      {"20 x 20 on 1080 x 1920", 1080, 1920, kFull, Square(10), 10 * 1920.f / 1080.f},
      // The height decides on a wide screen, and a top inset of 100 of 1080 pixels raises it:
      // 0.5 + 10 / (2 s) <= 980 / 1080.
      {"inset top on 1920 x 1080", 1920, 1080, Rect{0, 0, 1, 980.f / 1080.f}, Square(10),
       10 / (2 * (980.f / 1080.f - 0.5f))},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Screen::SetSize(c.width, c.height);
    Camera& cam = MakeCamera(true);
    CameraPositionAdjuster adjuster(c.viewport, c.points);
    const float size = adjuster.AdjustByOrthographicSize(cam);
    EXPECT_NEAR(size, c.expected, 0.01f);
    EXPECT_EQ(cam.orthographicSize(), size);
    Destroy(cam.gameObject());
  }
}

TEST_F(CameraPositionAdjusterTest, SearchStaysInsideItsRange) {
  Camera& cam = MakeCamera(true);
  // Visible at every size: ends just above the smallest size.
  CameraPositionAdjuster centre(kFull, {{0, 0, 0}});
  const float small = centre.AdjustByOrthographicSize(cam);
  EXPECT_GT(small, 0.01f);
  EXPECT_LT(small, 0.02f);
  // Never visible: ends just below the largest.
  CameraPositionAdjuster far(kFull, {{0, 500, 0}});
  const float large = far.AdjustByOrthographicSize(cam);
  EXPECT_LT(large, 100);
  EXPECT_GT(large, 99.98f);
  // No points at all: every probe passes.
  CameraPositionAdjuster none(kFull, {});
  EXPECT_LT(none.AdjustByOrthographicSize(cam), 0.02f);
}

TEST_F(CameraPositionAdjusterTest, PointBehindTheCameraIsNeverVisible) {
  // Orthographic: the point projects onto the middle of the view at any size, yet it is behind.
  Camera& ortho = MakeCamera(true);
  CameraPositionAdjuster behind(kFull, {{0, 0, 0}, {0, 0, -20}});
  EXPECT_GT(behind.AdjustByOrthographicSize(ortho), 99.98f);
  // Perspective: the point straight behind projects (mirrored) onto the centre; still never.
  Camera& persp = MakeCamera(false);
  behind.AdjustCameraPosition(Mode::FOV, persp);
  EXPECT_GT(persp.fieldOfView(), 178.98f);
  EXPECT_LT(persp.fieldOfView(), 179);
}

TEST_F(CameraPositionAdjusterTest, FieldOfViewAndDistanceFits) {
  // 20 × 20 at distance 10 on a 9:16 screen: tan(fov / 2) × aspect × 10 must reach 10.
  Camera& cam = MakeCamera(false);
  CameraPositionAdjuster adjuster(kFull, Square(10));
  adjuster.AdjustCameraPosition(Mode::FOV, cam);
  const float aspect = 1080.f / 1920.f;
  const float fov = 2 * std::atan(1 / aspect) * math::kRad2Deg;
  EXPECT_NEAR(cam.fieldOfView(), fov, 0.01f);
  EXPECT_EQ(cam.transform().position(), Vector3(0, 0, -10));

  // Distance with a 60° view: the half width d × tan 30° × aspect must reach 10, so the camera
  // moves along its forward axis (turned here) to that distance from the square's plane.
  Camera& mover = MakeCamera(false, {0, 0, -50});
  mover.set_fieldOfView(60);
  adjuster.AdjustCameraPosition(Mode::Distance, mover);
  const float d = 10 / (std::tan(30 * math::kDeg2Rad) * aspect);
  EXPECT_NEAR(mover.transform().position().z, -d, 0.01f);
  EXPECT_NEAR(mover.transform().position().x, 0, 1e-4f);
  EXPECT_EQ(mover.fieldOfView(), 60);
}

TEST_F(CameraPositionAdjusterTest, UnknownModeLeavesTheCameraAlone) {
  Camera& cam = MakeCamera(true);
  cam.set_orthographicSize(7);
  cam.set_fieldOfView(50);
  CameraPositionAdjuster adjuster(kFull, Square(10));
  adjuster.AdjustCameraPosition(static_cast<Mode>(0), cam);
  adjuster.AdjustCameraPosition(static_cast<Mode>(4), cam);
  EXPECT_EQ(cam.orthographicSize(), 7);
  EXPECT_EQ(cam.fieldOfView(), 50);
  EXPECT_EQ(cam.transform().position(), Vector3(0, 0, -10));
}

TEST_F(CameraPositionAdjusterTest, ViewportBoundsAreInclusive) {
  // A rectangle of no width and no height at the centre: only the bounds themselves are inside,
  // and the point in the middle of the view lands exactly on them at every size.
  Camera& cam = MakeCamera(true);
  CameraPositionAdjuster line(Rect{0.5f, 0.5f, 0, 0}, {{0, 0, 0}});
  EXPECT_LT(line.AdjustByOrthographicSize(cam), 0.02f);
  // Half the screen on the right: only the right half of the view counts.
  Screen::SetSize(1000, 1000);
  CameraPositionAdjuster right(Rect{0.5f, 0, 0.5f, 1}, {{10, 0, 0}});
  EXPECT_NEAR(right.AdjustByOrthographicSize(cam), 10, 0.01f);
}

TEST_F(CameraPositionAdjusterTest, SafeAreaBecomesAViewportRectangle) {
  CameraModel model;
  EXPECT_EQ(model.GetViewPort(Rect{0, 0, 1080, 1920}), kFull);
  const Rect inset = model.GetViewPort(Rect{54, 96, 972, 1728});
  EXPECT_FLOAT_EQ(inset.x, 0.05f);
  EXPECT_FLOAT_EQ(inset.y, 0.05f);
  EXPECT_FLOAT_EQ(inset.xMax(), 0.95f);
  EXPECT_FLOAT_EQ(inset.yMax(), 0.95f);
  Screen::SetSize(2000, 1000);
  EXPECT_EQ(model.GetViewPort(Rect{0, 0, 1000, 1000}), (Rect{0, 0, 0.5f, 1}));
}

}  // namespace
