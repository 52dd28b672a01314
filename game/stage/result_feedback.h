#pragma once
// What a result panel and a button do besides their rules: a panel plays its sound and hides the
// play-time hints (for good: a panel stays until the scene reloads); a button sounds when pressed.

#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/scene_object.h"
#include "engine/ui/button.h"

namespace Torvane {

class ResultPanelFeedback : public engine::Behaviour {
 public:
  void OnEnable() override;

  std::string _seName;
  std::vector<engine::Ref<engine::SceneObject>> _hideWhileShown;
};

class ButtonSound : public engine::Behaviour {
 public:
  void OnStart() override;

  engine::Ref<engine::Button> _button;
  std::string _seName = "common_button";
};

}  // namespace Torvane
