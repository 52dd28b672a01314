#pragma once
// The stock: a fixed row of slots, filled lowest free first and emptied in place.

#include <memory>
#include <vector>

#include "game/framework/mvvm/mvvm.h"

namespace Torvane {

class PieceModel;

class StockModel : public Orv::MVVM::Model {
 public:
  // Reads the slot count from the tuning data.
  StockModel();

  const std::vector<std::shared_ptr<PieceModel>>& StockPieceModels() const { return _slots; }
  int CurrentStockIndex() const { return _currentStockIndex; }

  // True when no slot is empty (a stock of no slots is always full).
  bool CheckMaxStock() const;
  bool CheckInToStock(std::shared_ptr<PieceModel> pieceModel);
  // Puts the piece in the lowest free slot; throws std::out_of_range when none is free.
  void AddPiece(std::shared_ptr<PieceModel> pieceModel);
  // Empties the slot holding the piece; throws std::out_of_range when it is not in the stock.
  void OutPiece(const PieceModel* pieceModel);

 private:
  int MaxStockCount() const { return _maxStockCount; }
  int _maxStockCount = 0;
  std::vector<std::shared_ptr<PieceModel>> _slots;
  int _currentStockIndex = 0;
};

}  // namespace Torvane
