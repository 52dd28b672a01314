/*
 * Creates a stage's sub-models and guards its state, which starts as Ready and takes no further
 * change after GameClear or GameOver.
 */
#include "game/stage/in_game_scene_model.h"

namespace Torvane {

const char* GameStateName(GameStateType s) {
  switch (s) {
    case GameStateType::Ready:
      return "Ready";
    case GameStateType::Playing:
      return "Playing";
    case GameStateType::GameClear:
      return "GameClear";
    case GameStateType::GameOver:
      return "GameOver";
  }
  return "";
}

// The index set here overrides the default of 0 in the class.
InGameSceneModel::InGameSceneModel()
    : _stageIndex(1),
      _ui(std::make_shared<InGameUIModel>()),
      _camera(std::make_shared<CameraModel>()),
      _order(std::make_shared<OrderModel>()),
      _stock(std::make_shared<StockModel>()) {}

void InGameSceneModel::ChangeState(GameStateType state) {
  const GameStateType now = _gameState.Value();
  // The first result stands: a GameOver after GameClear is dropped.
  if (now == GameStateType::GameClear || now == GameStateType::GameOver) return;
  _gameState.SetValue(state);
}

}  // namespace Torvane
