#include "game/motion/camera_position_adjuster.h"

#include <cmath>

#include "engine/core/transform.h"
#include "engine/render/camera.h"

namespace Torvane {

CameraPositionAdjuster::CameraPositionAdjuster(engine::Rect viewport,
                                               std::vector<engine::Vector3> includePositions)
    : _viewport(viewport), _includePositions(std::move(includePositions)) {}

bool CameraPositionAdjuster::IsVisible(const engine::Camera& camera,
                                       engine::Vector3 position) const {
  if (camera.transform().InverseTransformPoint(position).z < 0) return false;
  const engine::Vector3 v = camera.WorldToViewportPoint(position);
  return _viewport.xMin() <= v.x && v.x <= _viewport.xMax() && _viewport.yMin() <= v.y &&
         v.y <= _viewport.yMax();
}

bool CameraPositionAdjuster::AllVisible(const engine::Camera& camera) const {
  for (const engine::Vector3& p : _includePositions)
    if (!IsVisible(camera, p)) return false;
  return true;
}

float CameraPositionAdjuster::AdjustByOrthographicSize(engine::Camera& camera) {
  float hi = 100, lo = 0.01f;
  do {
    const float c = (hi + lo) * 0.5f;
    camera.set_orthographicSize(c);
    if (AllVisible(camera))
      hi = c;
    else
      lo = c;
  } while (std::abs(hi - lo) > 0.01f);
  return camera.orthographicSize();
}

void CameraPositionAdjuster::AdjustByFieldOfView(engine::Camera& camera) {
  float hi = 179, lo = 1;
  do {
    const float c = (hi + lo) * 0.5f;
    camera.set_fieldOfView(c);
    if (AllVisible(camera))
      hi = c;
    else
      lo = c;
  } while (std::abs(hi - lo) > 0.01f);
}

void CameraPositionAdjuster::AdjustByDistance(engine::Camera& camera) {
  engine::Transform& t = camera.transform();
  const engine::Vector3 p0 = t.position();
  const engine::Vector3 f = t.forward();
  float back = -1000, front = 1000;
  do {
    const float c = (back + front) * 0.5f;
    t.set_position(p0 + f * c);
    if (AllVisible(camera))
      back = c;
    else
      front = c;
  } while (std::abs(back - front) > 0.01f);
}

void CameraPositionAdjuster::AdjustCameraPosition(CameraPositionAdjustMode mode,
                                                  engine::Camera& camera) {
  switch (mode) {
    case CameraPositionAdjustMode::FOV:
      AdjustByFieldOfView(camera);
      break;
    case CameraPositionAdjustMode::Distance:
      AdjustByDistance(camera);
      break;
    case CameraPositionAdjustMode::OrthographicSize:
      AdjustByOrthographicSize(camera);
      break;
  }
}

}  // namespace Torvane
