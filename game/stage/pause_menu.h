#pragma once
// The pause menu: Escape or the pause button stops the stage's clock and opens it; it resumes,
// restarts the stage, and sets the music and effects levels and vibration, which a windowed game
// remembers.

#include "engine/core/component.h"
#include "engine/core/scene_object.h"
#include "engine/ui/button.h"
#include "engine/ui/graphic.h"

namespace Torvane {

class PauseMenu : public engine::Behaviour {
 public:
  void OnStart() override;
  void OnUpdate() override;
  void OnDestroy() override;

  void Open();
  void Close();
  bool isOpen() const { return _open; }

  engine::Ref<engine::SceneObject> _panel;
  engine::Ref<engine::Button> _pauseButton;
  engine::Ref<engine::Button> _resumeButton;
  engine::Ref<engine::Button> _restartButton;
  engine::Ref<engine::Button> _musicDown, _musicUp, _effectsDown, _effectsUp, _vibrationButton;
  engine::Ref<engine::Text> _musicLabel, _effectsLabel, _vibrationLabel;
  float _step = 0.1f;  // one press of - or +

 private:
  void Refresh();
  bool _open = false;
  float _timeScale = 1;  // the clock's scale before the menu stopped it
};

}  // namespace Torvane
