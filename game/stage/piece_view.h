#pragma once
// A piece's flight: lifted and unscrewed off its plate (or out of the stock), flown to a stock or
// order slot, dropped in and screwed down, as one tween sequence built from the tuning data.

#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/scene_object.h"
#include "engine/core/transform.h"
#include "engine/physics2d/polygon_collider2d.h"
#include "engine/physics2d/rigidbody2d.h"
#include "engine/render/renderers.h"
#include "engine/tween/sequence.h"
#include "engine/tween/tween.h"
#include "game/model/stage_types.h"

namespace Torvane {

class PieceModel;
class PieceTouchTarget;

class PieceView : public engine::Behaviour {
 public:
  engine::Collider2D& Collider() const { return *_collider; }

  // Stores the model, hands it to the touch target and hides the four effects. A missing reference
  // throws engine::MissingReferenceError.
  void Init(std::shared_ptr<PieceModel> prop);

  // Builds and starts the flight to `target`; `enAction` runs once when the whole flight is over.
  // Returns the running sequence (nothing needs to keep it).
  engine::Sequence PieceMove(PieceMoveType type, engine::Transform* target,
                             std::function<void()> enAction);

  // A tap the stage turned down: the head shakes briefly and a soft sound plays. A shake already
  // under way goes on; the piece's model and its flight are not touched.
  void Refuse();
  bool IsShaking() const { return _shake.IsActive(); }
  // A covered head is drawn faded towards the board until it is free.
  void SetCovered(bool covered);
  bool IsDrawnCovered() const { return _drawnCovered; }

  engine::Ref<engine::Transform> _headTransform;
  engine::Ref<engine::Transform> _footTransform;
  engine::Ref<engine::Rigidbody2D> _rigidbody;
  engine::Ref<engine::Collider2D> _collider;
  engine::Ref<PieceTouchTarget> _touchTarget;
  engine::Ref<engine::SceneObject> _pickEffect;
  engine::Ref<engine::SceneObject> _stockPickEffect;
  engine::Ref<engine::SceneObject> _stoIntoEffect;
  engine::Ref<engine::SceneObject> _orderIntoEffect;

  std::shared_ptr<PieceModel> Model;
  std::string _refuseSEName = "refuse";

 private:
  engine::Tween _shake;
  bool _drawnCovered = false;
  std::vector<std::pair<engine::Ref<engine::MeshRenderer>, engine::Color>> _headColours;
  engine::Transform& Self() { return _t ? *_t : transform(); }
  engine::Transform* _t = nullptr;
};

}  // namespace Torvane
