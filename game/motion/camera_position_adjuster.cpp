#include "game/motion/camera_position_adjuster.h"

#include <cmath>

#include "engine/core/transform.h"
#include "engine/gfx/camera.h"

namespace Torvane {

namespace {

// Halves the range between two settings until its ends are 0.01 apart: `apply` puts each middle
// value on the camera, and `fits` says whether every position is then in view, in which case the
// fitting end moves to it, else the other end does. The camera keeps the last value tried.
template <typename Apply, typename Fits>
void Bisect(float fitting, float failing, Apply apply, Fits fits) {
  do {
    const float c = (fitting + failing) * 0.5f;
    apply(c);
    if (fits())
      fitting = c;
    else
      failing = c;
  } while (std::abs(fitting - failing) > 0.01f);
}

}  // namespace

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
  Bisect(
      100, 0.01f, [&](float c) { camera.set_orthographicSize(c); },
      [&] { return AllVisible(camera); });
  return camera.orthographicSize();
}

void CameraPositionAdjuster::AdjustByFieldOfView(engine::Camera& camera) {
  Bisect(
      179, 1, [&](float c) { camera.set_fieldOfView(c); }, [&] { return AllVisible(camera); });
}

void CameraPositionAdjuster::AdjustByDistance(engine::Camera& camera) {
  engine::Transform& t = camera.transform();
  const engine::Vector3 p0 = t.position();
  const engine::Vector3 f = t.forward();
  Bisect(
      -1000, 1000, [&](float c) { t.set_position(p0 + f * c); },
      [&] { return AllVisible(camera); });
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
