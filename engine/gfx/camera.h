#pragma once
// A camera component: orthographic or perspective projection looking along its object's +z, the
// aspect taken from the screen, and the conversions between world, viewport and screen points.

#include "engine/core/component.h"
#include "engine/math/math.h"

namespace engine {

struct Ray {
  Vector3 origin{0, 0, 0};
  Vector3 direction{0, 0, 1};  // unit length
  Vector3 GetPoint(float distance) const { return origin + direction * distance; }
};

class Camera : public Behaviour {
 public:
  // The first enabled camera on an active object tagged "MainCamera", or nullptr.
  static Camera* main();

  bool orthographic() const { return _orthographic; }
  void set_orthographic(bool on) { _orthographic = on; }
  // Half the view height in world units.
  float orthographicSize() const { return _orthographicSize; }
  void set_orthographicSize(float s) { _orthographicSize = s; }
  // Vertical field of view in degrees.
  float fieldOfView() const { return _fieldOfView; }
  void set_fieldOfView(float degrees) { _fieldOfView = degrees; }
  float nearClipPlane() const { return _nearClipPlane; }
  void set_nearClipPlane(float d) { _nearClipPlane = d; }
  float farClipPlane() const { return _farClipPlane; }
  void set_farClipPlane(float d) { _farClipPlane = d; }
  // Cameras draw in increasing depth order.
  float depth() const { return _depth; }
  void set_depth(float d) { _depth = d; }
  Color backgroundColor() const { return _backgroundColor; }
  void set_backgroundColor(Color c) { _backgroundColor = c; }

  // Width over height: the screen's, unless set explicitly.
  float aspect() const;
  void set_aspect(float a) { _aspectOverride = a; }
  void ResetAspect() { _aspectOverride = 0; }
  int pixelWidth() const;
  int pixelHeight() const;

  // World to camera space (x right, y up, z forward); the object's scale is ignored.
  Matrix4 worldToCameraMatrix() const;
  Matrix4 cameraToWorldMatrix() const;
  // Camera space to OpenGL clip space (depth -1 at the near plane, 1 at the far plane).
  Matrix4 projectionMatrix() const;
  Matrix4 viewProjectionMatrix() const { return projectionMatrix() * worldToCameraMatrix(); }

  // Viewport points run 0..1 from the bottom left; z is the distance in front of the camera along
  // its forward axis, in world units. A point behind a perspective camera projects mirrored.
  Vector3 WorldToViewportPoint(Vector3 world) const;
  Vector3 ViewportToWorldPoint(Vector3 viewport) const;
  // Screen points are pixels from the bottom left, with the same z.
  Vector3 WorldToScreenPoint(Vector3 world) const;
  Vector3 ScreenToWorldPoint(Vector3 screen) const;
  Vector3 ScreenToViewportPoint(Vector3 screen) const;
  Vector3 ViewportToScreenPoint(Vector3 viewport) const;
  // From the near plane through the point; parallel to forward for an orthographic camera.
  Ray ScreenPointToRay(Vector3 screen) const;
  Ray ViewportPointToRay(Vector3 viewport) const;

  bool _orthographic = false;
  float _orthographicSize = 5;
  float _fieldOfView = 60;
  float _nearClipPlane = 0.3f;
  float _farClipPlane = 1000;
  float _depth = 0;
  Color _backgroundColor{0.19f, 0.3f, 0.47f, 1};

 private:
  float _aspectOverride = 0;  // 0: follow the screen
};

}  // namespace engine
