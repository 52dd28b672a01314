/*
 * Fits the stage camera to the marked area and keeps it fitted as the screen changes. Init makes
 * the first fit, and OnLateUpdate makes another when the screen's change count differs from the
 * one Adjust stored. Adjust hands the area's corners in world space and the model's viewport to
 * CameraPositionAdjuster, which sets the camera's size.
 */
#include "game/motion/camera_vm.h"

#include "engine/core/field_codec.h"
#include "engine/platform/screen.h"

namespace Torvane {

void CameraVM::Init(std::shared_ptr<CameraModel> prop) {
  VM<CameraModel>::Init(std::move(prop));
  Adjust(false);
}

void CameraVM::OnLateUpdate() {
  if (_prop && _fittedTo != engine::Screen::changeCount()) Adjust(false);
}

void CameraVM::Adjust(bool /*isTween*/) {
  // Stored before the area check, so a camera without an area does not try again on every late
  // update.
  _fittedTo = engine::Screen::changeCount();
  if (!_area) return;
  // The model holds nothing, so a fit asked for before Init uses a fresh one.
  const CameraModel fallback;
  const CameraModel& model = _prop ? *_prop : fallback;
  const engine::Rect viewport = model.GetViewPort(engine::Screen::safeArea());
  const engine::Transform& area = _area->transform();
  // TransformPoint applies the area's scale too: an unrotated area at the origin with scale 2 has
  // its corners at -10 and 10.
  std::vector<engine::Vector3> points = {
      area.TransformPoint({-5, 0, -5}),
      area.TransformPoint({-5, 0, 5}),
      area.TransformPoint({5, 0, -5}),
      area.TransformPoint({5, 0, 5}),
  };
  CameraPositionAdjuster adjuster(viewport, std::move(points));
  if (_mode == CameraPositionAdjustMode::OrthographicSize)
    adjuster.AdjustByOrthographicSize(*_camera);
}

TORVANE_TYPE(CameraVM, "CameraVM") {
  engine::RegisterEnum<CameraPositionAdjustMode>(
      {{"FOV", 1}, {"Distance", 2}, {"OrthographicSize", 3}});
  t.Field("_camera", &CameraVM::_camera);
  t.Field("_area", &CameraVM::_area);
  t.Field("_mode", &CameraVM::_mode);
  t.Field("_dur", &CameraVM::_dur);
  t.Field("_ease", &CameraVM::_ease);
}

}  // namespace Torvane
