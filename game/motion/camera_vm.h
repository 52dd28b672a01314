#pragma once
// The camera's view-model: at initialisation it fits the stage camera so that the marked stage
// area lies inside the screen's safe area.

#include <memory>

#include "engine/core/object.h"
#include "engine/core/scene_object.h"
#include "engine/gfx/camera.h"
#include "engine/tween/ease.h"
#include "engine/tween/sequence.h"
#include "game/framework/mvvm/mvvm.h"
#include "game/model/camera_model.h"
#include "game/motion/camera_position_adjuster.h"

namespace Torvane {

class CameraVM : public Orv::MVVM::VM<CameraModel> {
 public:
  // The base initialisation, then one fit applied at once.
  void Init(std::shared_ptr<CameraModel> prop) override;
  // Fits the camera once, in the orthographic mode only. The area's local square from -5 to 5 in
  // x and z (at y = 0) must be visible. `isTween` is accepted for a tweened refit that nothing
  // asks for; the fit is always applied at once.
  void Adjust(bool isTween);
  // A window resized (or switched to full screen) or a new safe area: fit again before drawing.
  void OnLateUpdate() override;

  engine::Ref<engine::Camera> _camera;
  engine::Ref<engine::SceneObject> _area;
  CameraPositionAdjustMode _mode = CameraPositionAdjustMode::OrthographicSize;
  float _dur = 0.3f;
  engine::Ease _ease = engine::Ease::Linear;
  engine::Sequence _seq;

 private:
  unsigned _fittedTo = 0;  // the screen's change count at the last fit
};

}  // namespace Torvane
