/*
 * Decides whether a tap on a piece counts: IsCovered probes the physics world at the outline's
 * points, and OnTouch sends the tap to the view's refusal or to the input manager.
 */
#include "game/stage/piece_touch_target.h"

#include "engine/core/field_codec.h"
#include "game/model/piece_model.h"
#include "game/stage/piece_view.h"
#include "game/stage/plate_view.h"

namespace Torvane {

bool PieceTouchTarget::IsCovered() const {
  if (!_model) return false;
  const engine::Transform& t = _collider->transform();
  for (const engine::Vector2& p : _collider->points()) {
    // The outline is stored in the collider's local space, while the probe needs world
    // coordinates.
    const engine::Vector3 w = t.TransformPoint({p.x, p.y, 0});
    engine::Collider2D* found = engine::Physics2D::OverlapPoint({w.x, w.y});
    if (!found || found == static_cast<engine::Collider2D*>(_collider.Get())) continue;
    engine::SceneObject* parent = found->gameObject().parent();
    if (!parent) continue;
    PlateView* plate = parent->GetComponent<PlateView>();
    // A lower number lies nearer the top: a plate on layer 1 covers a piece on layer 2, but one on
    // layer 2 does not.
    if (plate && plate->Layer() < _model->Layer()) return true;
  }
  return false;
}

void PieceTouchTarget::OnTouch() {
  if (!_model) return;  // not assembled yet
  if (IsCovered()) {
    // Nothing reaches the stage; only the player is told.
    if (auto* view = gameObject().GetComponent<PieceView>()) view->Refuse();
    return;
  }
  InGameInputManager::Required().TouchPiece(_model);
}

}  // namespace Torvane

TORVANE_TYPE(Torvane::PieceTouchTarget, "PieceTouchTarget") {
  t.Field("_collider", &Torvane::PieceTouchTarget::_collider);
}
