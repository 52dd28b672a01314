// Cameras: projections against hand-computed points, round trips between world, viewport and
// screen, rays, the renderer's matrices, the main camera by tag, and the screen they read.

#include <gtest/gtest.h>

#include <cmath>

#include "engine/core/runtime.h"
#include "engine/core/scene_object.h"
#include "engine/gfx/camera.h"
#include "engine/platform/screen.h"
#include "tests/common/numeric.h"

using namespace engine;

namespace {

// Pixel coordinates reach 1920, beyond the kit's default tolerance in float.
void ExpectNear(Vector3 a, Vector3 b, float eps = 1e-3f) {
  torvane_test::ExpectNear(a, b, eps);
}

class CameraTest : public ::testing::Test {
 protected:
  // The default tag makes the camera a candidate for Camera::main(). The object belongs to the
  // scene, so tests that build cameras in a loop destroy each one by its gameObject.
  Camera& MakeCamera(Vector3 pos, Vector3 euler = {0, 0, 0}, const char* tag = "MainCamera") {
    SceneObject& o = CreateObject("Camera");
    o.set_tag(tag);
    o.transform().set_position(pos);
    o.transform().set_eulerAngles(euler);
    return o.AddComponent<Camera>();
  }
  Runtime rt;
};

TEST_F(CameraTest, ScreenDefaultsAndSafeAreaFollowsTheSizeUntilSet) {
  EXPECT_EQ(Screen::width(), 1080);
  EXPECT_EQ(Screen::height(), 1920);
  EXPECT_EQ(Screen::safeArea(), (Rect{0, 0, 1080, 1920}));
  Screen::SetSize(768, 1024);
  EXPECT_EQ(Screen::safeArea(), (Rect{0, 0, 768, 1024}));
  Screen::SetSafeArea(Rect{0, 40, 768, 900});
  Screen::SetSize(800, 1200);
  // An area set by hand ignores later size changes until ClearSafeArea, after which it follows the
  // current 800 by 1200.
  EXPECT_EQ(Screen::safeArea(), (Rect{0, 40, 768, 900}));
  Screen::ClearSafeArea();
  EXPECT_EQ(Screen::safeArea(), (Rect{0, 0, 800, 1200}));
  Screen::SetSize(0, -5);  // never a zero size: aspects stay defined
  EXPECT_EQ(Screen::width(), 1);
  EXPECT_EQ(Screen::height(), 1);
}

TEST_F(CameraTest, OrthographicProjectionMatchesHandComputedPoints) {
  Camera& cam = MakeCamera({1, 2, -10});
  cam.set_orthographic(true);
  cam.set_orthographicSize(5);
  EXPECT_NEAR(cam.aspect(), 1080.f / 1920.f, 1e-6f);
  // The orthographic size is half the view height, so the half width is 5 * 0.5625 = 2.8125.
  const float halfWidth = 5 * 1080.f / 1920.f;
  struct Case {
    Vector3 world, viewport;
  };
  // The third viewport value is the distance from the camera at z = -10, so world z = 3 gives 13.
  // The point (1,7,3) is 5 above the centre, which is the top edge; half of the half width to the
  // right gives 0.5 + 0.25 = 0.75.
  const Case cases[] = {
      {{1, 2, 0}, {0.5f, 0.5f, 10}},
      {{1, 7, 3}, {0.5f, 1, 13}},
      {{1 - halfWidth, -3, -4}, {0, 0, 6}},
      {{1 + halfWidth / 2, 2, 0}, {0.75f, 0.5f, 10}},
  };
  for (const Case& c : cases) {
    ExpectNear(cam.WorldToViewportPoint(c.world), c.viewport);
    ExpectNear(cam.ViewportToWorldPoint(c.viewport), c.world);
  }
  // The viewport point (0.5, 1) times 1080 by 1920 is (540, 1920), so screen y grows upwards. The
  // depth passes through unscaled.
  ExpectNear(cam.WorldToScreenPoint({1, 7, 0}), {540, 1920, 10});
  ExpectNear(cam.ScreenToWorldPoint({540, 960, 10}), {1, 2, 0});
}

TEST_F(CameraTest, PerspectiveProjectionMatchesHandComputedPoints) {
  Camera& cam = MakeCamera({0, 0, -10});
  cam.set_fieldOfView(90);  // tan 45° = 1: the view half-height equals the distance
  cam.set_aspect(2);
  ExpectNear(cam.WorldToViewportPoint({0, 10, 0}), {0.5f, 1, 10});
  ExpectNear(cam.WorldToViewportPoint({20, 0, 0}), {1, 0.5f, 10});
  // At distance 20 the half height is 20 and the half width 40: x is -20/40 = -0.5 and y is -10/20
  // = -0.5, and both map to 0.25.
  ExpectNear(cam.WorldToViewportPoint({-20, -10, 10}), {0.25f, 0.25f, 20});
  // At distance 5 the corner lies 10 to the right and 5 up, at z = -10 + 5.
  ExpectNear(cam.ViewportToWorldPoint({1, 1, 5}), {10, 5, -5});
  // Behind the camera the projection mirrors; callers test the depth themselves.
  const Vector3 behind = cam.WorldToViewportPoint({10, 0, -20});
  EXPECT_LT(behind.z, 0);
  // The point is to the right of the camera, but dividing by its depth of -10 flips the sign, so
  // it appears left of the centre.
  EXPECT_LT(behind.x, 0.5f);
}

TEST_F(CameraTest, RoundTripsThroughTurnedCameras) {
  const Vector3 eulers[] = {{0, 0, 0}, {30, 0, 0}, {0, 45, 0}, {10, -20, 35}, {90, 0, 0}};
  const Vector3 points[] = {{0, 0, 0}, {3, -2, 7}, {-4, 5, 1}};
  for (bool ortho : {false, true}) {
    for (Vector3 e : eulers) {
      Camera& cam = MakeCamera({0.5f, -1, -12}, e);
      cam.set_orthographic(ortho);
      cam.set_orthographicSize(8);
      for (Vector3 p : points) {
        SCOPED_TRACE(testing::Message() << "ortho " << ortho << " euler " << e.x << "," << e.y
                                        << "," << e.z << " point " << p.x << "," << p.y);
        const Vector3 v = cam.WorldToViewportPoint(p);
        // The camera pitched by 90 degrees looks straight down from y = -1, so the origin has
        // depth -1 and is left out, while the point at y = -2 has depth 1 and is checked.
        if (v.z <= 0) continue;  // behind this turned camera
        ExpectNear(cam.ViewportToWorldPoint(v), p);
        ExpectNear(cam.ScreenToWorldPoint(cam.WorldToScreenPoint(p)), p);
        // The depth is the distance along the camera's forward axis.
        EXPECT_NEAR(v.z, glm::dot(p - cam.transform().position(), cam.transform().forward()),
                    1e-3f);
      }
      Destroy(cam.gameObject());
    }
  }
}

TEST_F(CameraTest, RaysPassThroughThePointsThatProjectToThePixel) {
  for (bool ortho : {false, true}) {
    Camera& cam = MakeCamera({2, 1, -10}, {15, -10, 0});
    cam.set_orthographic(ortho);
    const Vector3 target{3, 2, 4};
    const Vector3 pixel = cam.WorldToScreenPoint(target);
    const Ray ray = cam.ScreenPointToRay(pixel);
    EXPECT_NEAR(glm::length(ray.direction), 1, 1e-5f);
    // The origin lies on the near plane.
    EXPECT_NEAR(cam.WorldToViewportPoint(ray.origin).z, cam.nearClipPlane(), 1e-3f);
    // The direction has length 1, so the dot product is the distance along the ray to the point
    // nearest the target. GetPoint(t) equals the target only if the ray really passes through it.
    const float t = glm::dot(target - ray.origin, ray.direction);
    ExpectNear(ray.GetPoint(t), target);
    if (ortho) {
      // Orthographic rays all run parallel to the view, whatever the pixel.
      ExpectNear(ray.direction, cam.transform().forward(), 1e-5f);
    }
    Destroy(cam.gameObject());
  }
}

TEST_F(CameraTest, ProjectionMatrixAgreesWithTheViewportAndClipsDepth) {
  for (bool ortho : {false, true}) {
    Camera& cam = MakeCamera({1, 0, -5}, {0, 20, 0});
    cam.set_orthographic(ortho);
    cam.set_nearClipPlane(1);
    cam.set_farClipPlane(50);
    const Matrix4 vp = cam.viewProjectionMatrix();
    for (float depth : {1.f, 10.f, 50.f}) {
      const Vector3 world = cam.ViewportToWorldPoint({0.3f, 0.8f, depth});
      const Vector4 clip = vp * Vector4(world, 1);
      // The division by w does the perspective; in the orthographic case w is 1 and changes
      // nothing.
      const Vector3 ndc = Vector3(clip) / clip.w;
      // Viewport 0 to 1 maps to -1 to 1, so 0.3 becomes -0.4 and 0.8 becomes 0.6.
      EXPECT_NEAR(ndc.x, 0.3f * 2 - 1, 1e-4f);
      EXPECT_NEAR(ndc.y, 0.8f * 2 - 1, 1e-4f);
      // Depth runs from -1 on the near plane to 1 on the far plane. The value at depth 10 differs
      // between the two projections, so only the ends are checked.
      if (depth == 1.f) {
        EXPECT_NEAR(ndc.z, -1, 1e-4f);
      }
      if (depth == 50.f) {
        EXPECT_NEAR(ndc.z, 1, 1e-4f);
      }
    }
    Destroy(cam.gameObject());
  }
}

TEST_F(CameraTest, MainIsTheEnabledCameraTaggedMainCamera) {
  EXPECT_EQ(Camera::main(), nullptr);
  Camera& other = MakeCamera({0, 0, 0}, {0, 0, 0}, "Untagged");
  EXPECT_EQ(Camera::main(), nullptr);
  // Has the right tag but is disabled, so main() must pass over it although it was created before
  // the next camera.
  Camera& off = MakeCamera({0, 0, 0});
  off.set_enabled(false);
  Camera& on = MakeCamera({0, 0, 0});
  EXPECT_EQ(Camera::main(), &on);
  // The camera component stays enabled here; an inactive object is enough to rule it out.
  on.gameObject().SetActive(false);
  EXPECT_EQ(Camera::main(), nullptr);
  off.set_enabled(true);
  EXPECT_EQ(Camera::main(), &off);
  (void)other;
}

TEST_F(CameraTest, AspectFollowsTheScreenUnlessSet) {
  Camera& cam = MakeCamera({0, 0, -10});
  cam.set_orthographic(true);
  Screen::SetSize(1000, 500);
  EXPECT_FLOAT_EQ(cam.aspect(), 2);
  // The size is not set here, so this relies on the default of 5: the half width is 5 * 2 = 10,
  // which puts x = 10 on the right edge. With aspect 1 below, the edge moves to x = 5.
  ExpectNear(cam.WorldToViewportPoint({10, 0, 0}), {1, 0.5f, 10});
  cam.set_aspect(1);
  ExpectNear(cam.WorldToViewportPoint({5, 0, 0}), {1, 0.5f, 10});
  cam.ResetAspect();
  EXPECT_FLOAT_EQ(cam.aspect(), 2);
}

}  // namespace
