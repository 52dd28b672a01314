#pragma once
// The stage's controller: builds the state, initialises the other view-models and the assembler,
// routes touched pieces by the model rules, continues each flight when it lands and ends the stage.

#include <memory>

#include "engine/core/object.h"
#include "game/framework/mvvm/mvvm.h"
#include "game/stage/in_game_scene_model.h"

namespace Torvane {

class InGameUIVM;
class CameraVM;
class OrderVM;
class StockVM;
class StageSet;
class PieceModel;

class InGameSceneVM : public Orv::MVVM::VM<InGameSceneModel> {
 public:
  void OnStart() override;
  void Init(std::shared_ptr<InGameSceneModel> prop) override;

  // The stage's state, once started (null before).
  const std::shared_ptr<InGameSceneModel>& Model() const { return _prop; }

  engine::Ref<InGameUIVM> _ui;
  engine::Ref<CameraVM> _camera;
  engine::Ref<OrderVM> _order;
  engine::Ref<StockVM> _stock;
  engine::Ref<StageSet> _stage;

 protected:
  void Bind() override {}
  void SetEvent() override;

 private:
  void OnTouchPiece(const std::shared_ptr<PieceModel>& model);
  void MovePiece(const std::shared_ptr<PieceModel>& model);
  void StockToOrderMovePiece(const std::shared_ptr<PieceModel>& model);
  // The flight of a piece that the current order has just counted in, from a plate or the stock.
  void SendToCurrentOrder(const std::shared_ptr<PieceModel>& model, bool fromStock);
  // Continuations of a landing in an order (from a plate or from the stock) and in the stock.
  void OnOrderLanded(bool isClear, bool isAllClear, bool fromStock);
  void OnStockLanded(const std::shared_ptr<PieceModel>& model);
  void SweepStock();
  // The stock is full of resting pieces that the current order does not take: nothing can move.
  bool IsDeadlocked() const;
  // No move can ever progress: the stock is deadlocked, or fewer pieces of the current order's
  // kind are left than it still wants.
  bool CanNeverFinish() const;
  void FailGame();
  void ClearGame();
  bool IsPlaying() const;
  void After(float seconds, std::function<void()> fn);
};

}  // namespace Torvane
