/*
 * Wires the buttons to their actions once at start, then switches between running and paused by
 * saving the global time scale and setting it to zero. Open and Close both return early when there
 * is nothing to change, so the key, the buttons and the restart can call them in either state. The
 * levels live in PlayerSettings: a button writes the setting there, and Refresh reads it back into
 * the labels.
 */
#include "game/stage/pause_menu.h"

#include <cmath>

#include "engine/core/field_codec.h"
#include "engine/core/runtime.h"
#include "engine/input/input.h"
#include "game/framework/player_settings.h"
#include "game/stage/in_game_ui_vm.h"

namespace Torvane {

namespace {
// Rounding to the nearest whole keeps a level stored just under its decimal value from showing
// low: 0.6999 reads 70%, not 69%.
std::string Percent(float level) {
  return std::to_string(static_cast<int>(std::lround(level * 100))) + "%";
}
// Levels move in whole steps, so that ten presses from full reach silence exactly.
float Stepped(float level, float step) {
  // Snapping to a multiple of step stops float errors adding up, and brings a level that is off
  // the grid back onto it: 0.72 plus 0.1 is 0.82, which becomes 0.8. The step must not be zero, as
  // it is the divisor.
  return std::round(level / step) * step;
}
}  // namespace

void PauseMenu::OnStart() {
  PlayerSettings::Apply();
  engine::Ref<PauseMenu> self(this);
  // Skips a button that is not set. The handler tests its Ref first, so a click after the menu is
  // gone does nothing.
  auto on = [self](engine::Ref<engine::Button>& b, auto fn) {
    if (b)
      b->onClick.AddListener([self, fn] {
        if (self) fn(*self);
      });
  };
  on(_pauseButton, [](PauseMenu& m) { m.Open(); });
  on(_resumeButton, [](PauseMenu& m) { m.Close(); });
  on(_restartButton, [](PauseMenu& m) {
    // Restores the clock before the reload and clears _open, so OnDestroy has nothing left to
    // undo.
    m.Close();
    ReloadActiveScene();
  });
  on(_musicDown, [](PauseMenu& m) {
    PlayerSettings::set_music(Stepped(PlayerSettings::music() - m._step, m._step));
    m.Refresh();
  });
  on(_musicUp, [](PauseMenu& m) {
    PlayerSettings::set_music(Stepped(PlayerSettings::music() + m._step, m._step));
    m.Refresh();
  });
  on(_effectsDown, [](PauseMenu& m) {
    PlayerSettings::set_effects(Stepped(PlayerSettings::effects() - m._step, m._step));
    m.Refresh();
  });
  on(_effectsUp, [](PauseMenu& m) {
    PlayerSettings::set_effects(Stepped(PlayerSettings::effects() + m._step, m._step));
    m.Refresh();
  });
  on(_vibrationButton, [](PauseMenu& m) {
    PlayerSettings::set_vibration(!PlayerSettings::vibration());
    m.Refresh();
  });
  // Hidden directly, because Close would return early while _open is still false.
  if (_panel) _panel->SetActive(false);
  Refresh();
}

void PauseMenu::OnUpdate() {
  if (engine::Input::GetKeyDown(engine::KeyCode::Escape)) {
    if (_open)
      Close();
    else
      Open();
  }
}

void PauseMenu::OnDestroy() {
  // A reload while paused must not leave the next stage's clock stopped.
  if (_open) engine::Time::set_timeScale(_timeScale);
}

void PauseMenu::Open() {
  // Without this guard a second Open would save the stopped clock's 0 as the scale to restore.
  if (_open) return;
  _open = true;
  _timeScale = engine::Time::timeScale();
  engine::Time::set_timeScale(0);
  if (_panel) _panel->SetActive(true);
  Refresh();
}

void PauseMenu::Close() {
  if (!_open) return;
  _open = false;
  engine::Time::set_timeScale(_timeScale);
  if (_panel) _panel->SetActive(false);
}

void PauseMenu::Refresh() {
  if (engine::Text* t = _musicLabel.TryGet()) t->text = "Music " + Percent(PlayerSettings::music());
  if (engine::Text* t = _effectsLabel.TryGet())
    t->text = "Effects " + Percent(PlayerSettings::effects());
  if (engine::Text* t = _vibrationLabel.TryGet())
    t->text = std::string("Vibration: ") + (PlayerSettings::vibration() ? "on" : "off");
}

}  // namespace Torvane

using namespace Torvane;

TORVANE_TYPE(PauseMenu, "PauseMenu") {
  t.Field("_panel", &PauseMenu::_panel);
  t.Field("_pauseButton", &PauseMenu::_pauseButton);
  t.Field("_resumeButton", &PauseMenu::_resumeButton);
  t.Field("_restartButton", &PauseMenu::_restartButton);
  t.Field("_musicDown", &PauseMenu::_musicDown);
  t.Field("_musicUp", &PauseMenu::_musicUp);
  t.Field("_effectsDown", &PauseMenu::_effectsDown);
  t.Field("_effectsUp", &PauseMenu::_effectsUp);
  t.Field("_vibrationButton", &PauseMenu::_vibrationButton);
  t.Field("_musicLabel", &PauseMenu::_musicLabel);
  t.Field("_effectsLabel", &PauseMenu::_effectsLabel);
  t.Field("_vibrationLabel", &PauseMenu::_vibrationLabel);
  t.Field("_step", &PauseMenu::_step);
}
