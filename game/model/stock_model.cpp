/*
 * Keeps pieces in a fixed row of slots whose positions never shift, so removing one leaves a gap
 * that a later piece can fill.
 */
#include "game/model/stock_model.h"

#include <algorithm>
#include <stdexcept>

#include "game/model/stage_tuning.h"

namespace Torvane {

StockModel::StockModel() {
  _maxStockCount = StageTuning().OrderStockData().StockCount;
  // A negative count becomes zero slots, so CheckMaxStock() is true and CheckInToStock() refuses
  // every piece.
  _slots.assign(static_cast<size_t>(std::max(0, _maxStockCount)), nullptr);
}

bool StockModel::CheckMaxStock() const {
  for (const auto& s : _slots)
    if (!s) return false;
  return true;
}

bool StockModel::CheckInToStock(std::shared_ptr<PieceModel> pieceModel) {
  if (CheckMaxStock()) return false;
  AddPiece(std::move(pieceModel));
  return true;
}

void StockModel::AddPiece(std::shared_ptr<PieceModel> pieceModel) {
  for (size_t i = 0; i < _slots.size(); ++i)
    if (!_slots[i]) {
      // Remembers where the latest piece went; OutPiece leaves it unchanged. With slots 0 and 2
      // taken, the next piece gets 1.
      _currentStockIndex = static_cast<int>(i);
      _slots[i] = std::move(pieceModel);
      return;
    }
  throw std::out_of_range("StockModel::AddPiece: every stock slot is occupied");
}

void StockModel::OutPiece(const PieceModel* pieceModel) {
  for (auto& s : _slots)
    if (s.get() == pieceModel) {
      s = nullptr;
      return;
    }
  throw std::out_of_range("StockModel::OutPiece: the piece is not in the stock");
}

}  // namespace Torvane
