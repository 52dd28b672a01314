/*
 * Scales the safe area's edges by the screen size: at height 2000, edges 100 and 1900 become 0.05
 * and 0.95, giving height 0.9.
 */
#include "game/model/camera_model.h"

#include "engine/platform/screen.h"

namespace Torvane {

engine::Rect CameraModel::GetViewPort(engine::Rect safeArea) const {
  const float w = static_cast<float>(engine::Screen::width());
  const float h = static_cast<float>(engine::Screen::height());
  const float xMin = safeArea.xMin() / w, yMin = safeArea.yMin() / h;
  const float xMax = safeArea.xMax() / w, yMax = safeArea.yMax() / h;
  return engine::Rect{xMin, yMin, xMax - xMin, yMax - yMin};
}

}  // namespace Torvane
