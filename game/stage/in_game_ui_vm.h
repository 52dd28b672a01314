#pragma once
// The result panels of the stage: shown by the controller when the stage ends; either panel's
// button reloads the scene, which starts the stage again.

#include "engine/core/scene_object.h"
#include "engine/ui/button.h"
#include "game/framework/mvvm/mvvm.h"
#include "game/framework/orv_singleton_behaviour.h"
#include "game/stage/in_game_scene_model.h"

namespace Torvane {

class InGameUIVM : public Orv::MVVM::VM<InGameUIModel> {
 public:
  void ShowGameClear();
  void ShowGameOver();

  engine::Ref<engine::SceneObject> _gameClearPanel;
  engine::Ref<engine::Button> _gameClearPanelBtn;
  engine::Ref<engine::SceneObject> _gameOverPanel;
  engine::Ref<engine::Button> _gameOverPanelBtn;

 protected:
  void SetEvent() override;

 private:
  void ReloadScene();
};

// Loads the active scene again by its name, replacing every loaded scene at the end of the frame.
void ReloadActiveScene();

}  // namespace Torvane

// A second pair of result popups, shown only through the popup manager.
class ClearPopup : public engine::Behaviour {
 public:
  void OnStart() override;
  engine::Ref<engine::Button> _nextBtn;
};

class GameOverPopup : public engine::Behaviour {
 public:
  void OnStart() override;
  engine::Ref<engine::Button> _retryBtn;
};

class OrvPopupManager : public OrvSingletonBehaviour<OrvPopupManager> {
 public:
  void ShowClearPopup();
  void ShowGameOverPopup();
  engine::Ref<ClearPopup> _clearPopup;
  engine::Ref<GameOverPopup> _gameOverPopup;
};
