/*
 * Joins a piece's model to its view: Init readies the view first, then binding turns each move
 * request into a flight.
 */
#include "game/stage/piece_vm.h"

#include "engine/core/field_codec.h"
#include "game/stage/piece_view.h"

namespace Torvane {

void PieceVM::OnCreate() {
  // Taken once at creation, because moving under an order slot later changes the path.
  if (_uid.empty()) _uid = gameObject().path();
}

void PieceVM::Init(std::shared_ptr<PieceModel> prop) {
  _view->Init(prop);
  VM::Init(std::move(prop));
}

void PieceVM::Bind() {
  _prop->OnMove()
      .Subscribe(
          [this](const PieceMoveRequest& r) { (void)_view->PieceMove(r.type, r.target, r.onEnd); })
      .AddTo(gameObject());
  VM::Bind();
}

}  // namespace Torvane

TORVANE_TYPE(Torvane::PieceVM, "PieceVM") {
  t.Field("_pieceId", &Torvane::PieceVM::_pieceId);
  t.Field("_view", &Torvane::PieceVM::_view);
}
