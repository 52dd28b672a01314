#pragma once
// Fits a camera so that a set of world points is visible inside a viewport rectangle, by bisection
// on its orthographic size, its field of view or its distance along its forward axis.

#include <cstdint>
#include <vector>

#include "engine/math/math.h"

namespace engine {
class Camera;
}

namespace Torvane {

enum class CameraPositionAdjustMode : std::int32_t {
  FOV = 1,
  Distance = 2,
  OrthographicSize = 3,
};

class CameraPositionAdjuster {
 public:
  // `viewport` in 0..1 viewport units from the bottom left; the points in world space.
  CameraPositionAdjuster(engine::Rect viewport, std::vector<engine::Vector3> includePositions);

  // Bisects the orthographic size in [0.01, 100]; returns the size the camera is left at, within
  // 0.01 of the smallest that shows every point (possibly just below it).
  float AdjustByOrthographicSize(engine::Camera& camera);
  // Field of view in [1, 179] degrees, distance along forward in [-1000, 1000], or the
  // orthographic size; any other mode leaves the camera as it is.
  void AdjustCameraPosition(CameraPositionAdjustMode mode, engine::Camera& camera);

 private:
  // Behind the camera is never visible; otherwise the viewport point must lie inside the
  // rectangle, bounds included (an undefined number fails every comparison).
  bool IsVisible(const engine::Camera& camera, engine::Vector3 position) const;
  bool AllVisible(const engine::Camera& camera) const;
  void AdjustByFieldOfView(engine::Camera& camera);
  void AdjustByDistance(engine::Camera& camera);

  engine::Rect _viewport;
  std::vector<engine::Vector3> _includePositions;
};

}  // namespace Torvane
