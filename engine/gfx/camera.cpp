/*
 * Converts points between world, viewport and screen space and builds the view and projection
 * matrices. World points go through camera space to the viewport and then to pixels, and the
 * reverse functions undo those steps in turn. Nothing is cached: each call reads the transform,
 * the lens fields and the screen size anew, so results are good only until one of these changes.
 */
#include "engine/gfx/camera.h"

#include <cmath>

#include <glm/gtc/matrix_transform.hpp>

#include "engine/core/field_codec.h"
#include "engine/core/runtime.h"
#include "engine/core/scene_object.h"
#include "engine/platform/screen.h"

namespace engine {

Camera* Camera::main() {
  for (Camera* c : FindObjectsByType<Camera>())
    if (c->enabled() && c->gameObject().CompareTag("MainCamera")) return c;
  return nullptr;
}

float Camera::aspect() const {
  // Zero or a negative override means the screen's own ratio.
  if (_aspectOverride > 0) return _aspectOverride;
  return static_cast<float>(Screen::width()) / static_cast<float>(Screen::height());
}

int Camera::pixelWidth() const {
  return Screen::width();
}

int Camera::pixelHeight() const {
  return Screen::height();
}

Matrix4 Camera::cameraToWorldMatrix() const {
  const Transform& t = transform();
  // Made from position and rotation instead of localToWorldMatrix, which would bring in the scale.
  return glm::translate(Matrix4(1), t.position()) * glm::mat4_cast(t.rotation());
}

Matrix4 Camera::worldToCameraMatrix() const {
  const Transform& t = transform();
  // The inverse of cameraToWorldMatrix: the translation is undone first, then the rotation.
  return glm::mat4_cast(glm::inverse(t.rotation())) * glm::translate(Matrix4(1), -t.position());
}

Matrix4 Camera::projectionMatrix() const {
  const float a = aspect();
  if (_orthographic) {
    // Size 5 with aspect 2 shows 10 units up and 20 across.
    const float h = _orthographicSize, w = h * a;
    return glm::orthoLH_NO(-w, w, -h, h, _nearClipPlane, _farClipPlane);
  }
  return glm::perspectiveLH_NO(_fieldOfView * math::kDeg2Rad, a, _nearClipPlane, _farClipPlane);
}

Vector3 Camera::WorldToViewportPoint(Vector3 world) const {
  const Vector3 c = Vector3(worldToCameraMatrix() * Vector4(world, 1));
  // h and w are half the view's extent at the point's depth. At 60 degrees and depth 10, h is
  // about 5.77, so a point that far above the axis lands at y = 1.
  const float h =
      _orthographic ? _orthographicSize : c.z * std::tan(_fieldOfView * 0.5f * math::kDeg2Rad);
  const float w = h * aspect();
  // Division by zero (a point in the camera's own plane) gives an undefined or infinite point,
  // which fails every range test, as it should.
  return {0.5f + 0.5f * c.x / w, 0.5f + 0.5f * c.y / h, c.z};
}

Vector3 Camera::ViewportToWorldPoint(Vector3 viewport) const {
  const float z = viewport.z;
  const float h =
      _orthographic ? _orthographicSize : z * std::tan(_fieldOfView * 0.5f * math::kDeg2Rad);
  const float w = h * aspect();
  // Viewport 0..1 becomes -1..1 before scaling, so 0.5, 0.5 lies straight ahead at distance z.
  const Vector3 c{(viewport.x * 2 - 1) * w, (viewport.y * 2 - 1) * h, z};
  return Vector3(cameraToWorldMatrix() * Vector4(c, 1));
}

Vector3 Camera::ViewportToScreenPoint(Vector3 viewport) const {
  return {viewport.x * static_cast<float>(pixelWidth()),
          viewport.y * static_cast<float>(pixelHeight()), viewport.z};
}

Vector3 Camera::ScreenToViewportPoint(Vector3 screen) const {
  return {screen.x / static_cast<float>(pixelWidth()), screen.y / static_cast<float>(pixelHeight()),
          screen.z};
}

Vector3 Camera::WorldToScreenPoint(Vector3 world) const {
  return ViewportToScreenPoint(WorldToViewportPoint(world));
}

Vector3 Camera::ScreenToWorldPoint(Vector3 screen) const {
  return ViewportToWorldPoint(ScreenToViewportPoint(screen));
}

Ray Camera::ViewportPointToRay(Vector3 viewport) const {
  Ray r;
  r.origin = ViewportToWorldPoint({viewport.x, viewport.y, _nearClipPlane});
  if (_orthographic) {
    r.direction = transform().forward();
  } else {
    // A second point one unit deeper at the same viewport position gives the direction, and the
    // two can't coincide.
    const Vector3 far = ViewportToWorldPoint({viewport.x, viewport.y, _nearClipPlane + 1});
    r.direction = glm::normalize(far - r.origin);
  }
  return r;
}

Ray Camera::ScreenPointToRay(Vector3 screen) const {
  return ViewportPointToRay(ScreenToViewportPoint(screen));
}

TORVANE_TYPE(Camera, "Camera") {
  // Content uses these names as keys, so a rename must be made there too. The aspect override is
  // not in the table and stays a runtime setting.
  t.Field("orthographic", &Camera::_orthographic);
  t.Field("orthographicSize", &Camera::_orthographicSize);
  t.Field("fieldOfView", &Camera::_fieldOfView);
  t.Field("nearClipPlane", &Camera::_nearClipPlane);
  t.Field("farClipPlane", &Camera::_farClipPlane);
  t.Field("depth", &Camera::_depth);
  t.Field("backgroundColor", &Camera::_backgroundColor);
}

}  // namespace engine
