#pragma once
// The root of one stage's state: the game state and the sub-models of the panels, the camera, the
// order row and the stock.

#include <memory>

#include "engine/rx/reactive_property.h"
#include "game/framework/mvvm/mvvm.h"
#include "game/model/camera_model.h"
#include "game/model/order_model.h"
#include "game/model/stage_types.h"
#include "game/model/stock_model.h"

namespace Torvane {

// The result panels' model; it holds nothing.
class InGameUIModel : public Orv::MVVM::Model {};

class InGameSceneModel {
 public:
  // The order row and the stock read the tuning data, so Parameter must exist.
  InGameSceneModel();

  int StageIndex() const { return _stageIndex; }
  const std::shared_ptr<InGameUIModel>& UI() const { return _ui; }
  const std::shared_ptr<CameraModel>& Camera() const { return _camera; }
  const std::shared_ptr<OrderModel>& Order() const { return _order; }
  const std::shared_ptr<StockModel>& Stock() const { return _stock; }
  const engine::rx::ReadOnlyReactiveProperty<GameStateType>& GameState() const {
    return _gameState.ReadOnly();
  }

  // Ignored once the stage has ended (cleared or failed).
  void ChangeState(GameStateType state);
  // Run just before the failure and clear panels are shown.
  void FallStage() {}
  void ClearStage() {}

 private:
  engine::rx::ReactiveProperty<GameStateType> _gameState{GameStateType::Ready};
  int _stageIndex = 0;
  std::shared_ptr<InGameUIModel> _ui;
  std::shared_ptr<CameraModel> _camera;
  std::shared_ptr<OrderModel> _order;
  std::shared_ptr<StockModel> _stock;
};

}  // namespace Torvane
