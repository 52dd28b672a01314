#pragma once
// A plate's body, collider and joint: held still while pinned, hung from its last piece with a
// rising drag, released when emptied.

#include <memory>

#include "engine/core/component.h"
#include "engine/core/transform.h"
#include "engine/math/math.h"
#include "engine/physics2d/physics2d.h"
#include "engine/tween/tween.h"

namespace Torvane {

class PlateModel;

class PlateView : public engine::Behaviour {
 public:
  engine::PolygonCollider2D& Collider() const { return *_collider; }
  engine::Transform& Mask() const { return *_mask; }
  int Layer() const { return _layer; }

  // Copies the layer and freezes the body.
  void Init(const PlateModel& prop);
  void HangingJoint(engine::Vector3 targetPos);
  // Ends the drag tween (applying its last value) and restores the default drag.
  void DragReset();
  void Drop();

  // Where the plate stands: "pinned", "hanging" or "falling".
  const char* StateName() const;

  engine::Ref<engine::PolygonCollider2D> _collider;
  engine::Ref<engine::Rigidbody2D> _rigidbody;
  engine::Ref<engine::HingeJoint2D> _joint;
  engine::Ref<engine::Transform> _mask;
  engine::Ref<engine::Rigidbody2D> _jointTarget;
  bool isHanging = true;
  bool isDrop = true;

 private:
  int _layer = 0;
  engine::Tween _dragTween;
  enum class State { Pinned, Hanging, Falling } _state = State::Pinned;
};

}  // namespace Torvane
