/*
 * Shows the result panels and restarts the stage from their buttons. Every button here ends in
 * ReloadActiveScene, whether it belongs to the view-model's panels or to the popups, which the
 * popup manager switches on by activating their objects.
 */
#include "game/stage/in_game_ui_vm.h"

#include "engine/core/field_codec.h"
#include "engine/core/scene.h"
#include "engine/rx/from_event.h"

namespace Torvane {

// Does nothing when no scene is active.
void ReloadActiveScene() {
  if (engine::Scene* s = engine::SceneManager::GetActiveScene())
    engine::SceneManager::LoadScene(s->name());
}

// Both subscriptions are tied to this game object. The button references must be set by now, as
// they are used without a test.
void InGameUIVM::SetEvent() {
  engine::rx::FromEvent(_gameClearPanelBtn->onClick, _gameClearPanelBtn.Get())
      .Subscribe([this] { ReloadScene(); })
      .AddTo(gameObject());
  engine::rx::FromEvent(_gameOverPanelBtn->onClick, _gameOverPanelBtn.Get())
      .Subscribe([this] { ReloadScene(); })
      .AddTo(gameObject());
}

void InGameUIVM::ShowGameClear() {
  _gameClearPanel->SetActive(true);
}

void InGameUIVM::ShowGameOver() {
  _gameOverPanel->SetActive(true);
}

void InGameUIVM::ReloadScene() {
  ReloadActiveScene();
}

}  // namespace Torvane

void ClearPopup::OnStart() {
  _nextBtn->onClick.AddListener([this] {
    // The reload takes effect only at the end of the frame, so this object still exists for the
    // next line, which hides the popup at once.
    Torvane::ReloadActiveScene();
    gameObject().SetActive(false);
  });
}

void GameOverPopup::OnStart() {
  _retryBtn->onClick.AddListener([this] {
    Torvane::ReloadActiveScene();
    gameObject().SetActive(false);
  });
}

void OrvPopupManager::ShowClearPopup() {
  _clearPopup->gameObject().SetActive(true);
}

void OrvPopupManager::ShowGameOverPopup() {
  _gameOverPopup->gameObject().SetActive(true);
}

TORVANE_TYPE(Torvane::InGameUIVM, "InGameUIVM") {
  t.Field("_gameClearPanel", &Torvane::InGameUIVM::_gameClearPanel);
  t.Field("_gameClearPanelBtn", &Torvane::InGameUIVM::_gameClearPanelBtn);
  t.Field("_gameOverPanel", &Torvane::InGameUIVM::_gameOverPanel);
  t.Field("_gameOverPanelBtn", &Torvane::InGameUIVM::_gameOverPanelBtn);
}

TORVANE_TYPE(ClearPopup, "ClearPopup") {
  t.Field("_nextBtn", &ClearPopup::_nextBtn);
}

TORVANE_TYPE(GameOverPopup, "GameOverPopup") {
  t.Field("_retryBtn", &GameOverPopup::_retryBtn);
}

TORVANE_TYPE(OrvPopupManager, "OrvPopupManager") {
  OrvPopupManager::RegisterFields(t);
  t.Field("_clearPopup", &OrvPopupManager::_clearPopup);
  t.Field("_gameOverPopup", &OrvPopupManager::_gameOverPopup);
}
