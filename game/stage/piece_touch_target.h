#pragma once
// A piece's tap receiver: refuses the touch while a plate of a layer above covers a point of the
// piece's outline, otherwise hands the piece to the input manager.

#include <memory>

#include "engine/core/component.h"
#include "engine/physics2d/physics2d.h"
#include "game/stage/in_game_input_manager.h"

namespace Torvane {

class PieceTouchTarget : public engine::Behaviour, public ITouchTarget {
 public:
  void Init(std::shared_ptr<PieceModel> model) { _model = std::move(model); }
  const std::shared_ptr<PieceModel>& Model() const { return _model; }

  void OnTouch() override;
  // The cover test alone: true when a plate of a layer above covers a point of the outline.
  bool IsCovered() const;

  engine::Ref<engine::PolygonCollider2D> _collider;

 private:
  std::shared_ptr<PieceModel> _model;
};

}  // namespace Torvane
