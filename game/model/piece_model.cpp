/*
 * Turns each routing of a piece into flags and one PieceMoveRequest for the subscribers of OnMove.
 * The two Pick methods leave the plate first, so its hanging or dropping is reported before the
 * move request goes out.
 */
#include "game/model/piece_model.h"

#include <stdexcept>

#include "game/model/plate_model.h"

namespace Torvane {

PieceModel::PieceModel(int id, int layer, engine::Vector3 position)
    : _id(id), _layer(layer), _jointPoint(position) {}

void PieceModel::Emit(PieceMoveType type, engine::Transform* parent, std::function<void()> onEnd) {
  // The wrapper captures this, so the model must outlive the move. It clears _isMoveing before
  // running the continuation.
  _onMove.OnNext(PieceMoveRequest{type, parent, [this, onEnd = std::move(onEnd)] {
                                    EndMove();
                                    if (onEnd) onEnd();
                                  }});
}

void PieceModel::PickToStock(engine::Transform* parent, std::function<void()> onEnd) {
  if (!_plate) throw std::logic_error("PieceModel::PickToStock: the piece has no plate");
  _isPicking = true;
  _isMoveing = true;
  // This may release the plate's share of the piece; the caller must hold another, since Emit
  // still uses it.
  _plate->RemovePiece(this);
  Emit(PieceMoveType::PickToStock, parent, std::move(onEnd));
}

void PieceModel::PickToOrder(engine::Transform* parent, std::function<void()> onEnd) {
  if (!_plate) throw std::logic_error("PieceModel::PickToOrder: the piece has no plate");
  _isPicking = true;
  _isMoveing = true;
  _isOrder = true;
  _plate->RemovePiece(this);
  Emit(PieceMoveType::PickToOrder, parent, std::move(onEnd));
}

void PieceModel::StockToOrder(engine::Transform* parent, std::function<void()> onEnd) {
  _isPicking = true;
  _isMoveing = true;
  _isOrder = true;
  Emit(PieceMoveType::StockToOrder, parent, std::move(onEnd));
}

}  // namespace Torvane
