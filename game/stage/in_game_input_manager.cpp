/*
 * Sends a mouse press through the injected input strategy into a 2D raycast and on to the touch
 * target that was hit. TouchPiece is the separate way out: it emits a piece to the subject's
 * subscribers.
 */
#include "game/stage/in_game_input_manager.h"

#include <limits>

#include "engine/core/field_codec.h"
#include "engine/gfx/camera.h"
#include "engine/physics2d/physics2d.h"
#include "game/input/input_blocked_by_ui_strategy.h"

namespace Torvane {

const std::shared_ptr<Shared::OrvInput::IInputStrategy>& InGameInputManager::InputStrategy() {
  // Built on the first call and kept until the program ends.
  static const std::shared_ptr<Shared::OrvInput::IInputStrategy> strategy =
      std::make_shared<InputBlockedByUIStrategy>();
  return strategy;
}

void InGameInputManager::OnStart() {
  OrvSingletonBehaviour::OnStart();
  Shared::OrvInput::OrvInput::InjectInputStrategy(InputStrategy());
}

void InGameInputManager::OnUpdate() {
  if (Shared::OrvInput::OrvInput::GetMouseButtonDown(0))
    CheckTargetTouch(Shared::OrvInput::OrvInput::mousePosition());
}

// Only the object of the collider that was hit is searched, and its first live ITouchTarget takes
// the touch. Returning straight after OnTouch keeps the loop from walking a component list that
// the handler may have changed.
void InGameInputManager::CheckTargetTouch(engine::Vector3 touchPos) {
  engine::Camera* cam = engine::Camera::main();
  if (!cam) throw engine::MissingReferenceError("missing reference to Camera: no main camera");
  const engine::Ray ray = cam->ScreenPointToRay(touchPos);
  const engine::RaycastHit2D hit =
      engine::Physics2D::Raycast({ray.origin.x, ray.origin.y}, {ray.direction.x, ray.direction.y},
                                 std::numeric_limits<float>::infinity());
  if (!hit) return;
  for (const auto& c : hit.collider->gameObject().components())
    if (auto* target = dynamic_cast<ITouchTarget*>(c.get()); target && !c->IsDestroyed()) {
      target->OnTouch();
      return;
    }
}

void InGameInputManager::TouchPiece(const std::shared_ptr<PieceModel>& model) {
  _onInputTouchPiece.OnNext(model);
}

}  // namespace Torvane

TORVANE_TYPE(Torvane::InGameInputManager, "InGameInputManager") {
  Torvane::InGameInputManager::RegisterFields(t);
}
