/*
 * Takes a plate's body through pinned, hanging and falling. Init freezes it, HangingJoint frees it
 * to swing from a target body while a tween changes its drag, and Drop cuts the joint. When
 * isHanging or isDrop is false, the matching step does nothing and the state stays as it was.
 */
#include "game/stage/plate_view.h"

#include "engine/core/field_codec.h"
#include "game/model/plate_model.h"
#include "game/model/stage_tuning.h"

namespace Torvane {

void PlateView::Init(const PlateModel& prop) {
  _layer = prop.Layer();
  _rigidbody->set_constraints(engine::RigidbodyConstraints2D::FreezeAll);
  _state = State::Pinned;
}

void PlateView::HangingJoint(engine::Vector3 targetPos) {
  if (!isHanging) return;
  const ParameterData& data = StageTuning();
  // The anchor body is placed before the joint connects to it, so the plate hangs from the right
  // point.
  _jointTarget->transform().set_position(targetPos);
  _collider->set_enabled(true);
  _rigidbody->set_constraints(engine::RigidbodyConstraints2D::None);
  _joint->set_connectedBody(_jointTarget.Get());
  _rigidbody->set_gravityScale(data.PlateHangGravityScale);
  engine::Ref<engine::Rigidbody2D> body = _rigidbody;
  const float start = data.PlateHangDragStart;
  // The getter returns the fixed start value, so the tween ignores whatever drag the body has now.
  _dragTween = engine::tween::To([start] { return start; },
                                 [body](float v) {
                                   if (body) body->set_linearDrag(v);
                                 },
                                 data.PlateHangDragEnd, data.PlateHangDragDuration)
                   .SetEase(data.PlateHangDragEase)
                   .SetLink(&gameObject());
  _state = State::Hanging;
}

void PlateView::DragReset() {
  // Kill(true) first completes the tween, which writes the end drag, so the default has to be set
  // afterwards.
  if (_dragTween) _dragTween.Kill(true);
  _rigidbody->set_linearDrag(StageTuning().PlateDefaultDrag);
}

void PlateView::Drop() {
  if (!isDrop) return;
  _rigidbody->set_constraints(engine::RigidbodyConstraints2D::None);
  _joint->set_connectedBody(nullptr);
  _joint->set_enabled(false);
  // Otherwise a hang tween still running would go on changing the drag during the fall.
  DragReset();
  _state = State::Falling;
}

const char* PlateView::StateName() const {
  switch (_state) {
    case State::Pinned:
      return "pinned";
    case State::Hanging:
      return "hanging";
    case State::Falling:
      return "falling";
  }
  return "";
}

}  // namespace Torvane

TORVANE_TYPE(Torvane::PlateView, "PlateView") {
  using Torvane::PlateView;
  t.Field("_collider", &PlateView::_collider);
  t.Field("_rigidbody", &PlateView::_rigidbody);
  t.Field("_joint", &PlateView::_joint);
  t.Field("_mask", &PlateView::_mask);
  t.Field("_jointTarget", &PlateView::_jointTarget);
  t.Field("isHanging", &PlateView::isHanging);
  t.Field("isDrop", &PlateView::isDrop);
}
