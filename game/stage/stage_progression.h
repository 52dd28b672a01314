#pragma once
// The shipped stages in play order (content/Data/Stages.json) and the player's progress through
// them, which a windowed game keeps in the stored preferences (CurrentStageNum). Automated runs
// (headless) start where they are told and store nothing, so they stay reproducible.

#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/ui/button.h"
#include "engine/ui/graphic.h"

namespace Torvane {

class StageProgression {
 public:
  // The stages' scene names; stage n is element n - 1. Read once per content folder; a missing
  // list is the one stage "Ingame".
  static const std::vector<std::string>& Scenes();
  static int Count() { return static_cast<int>(Scenes().size()); }
  // 1-based number of a stage's scene, 0 for a scene that is not a stage.
  static int NumberOf(const std::string& scene);
  // The stage of the active scene (0 outside the stages).
  static int Current();
  // The stored stage, clamped to the stages there are; 1 when progress is not kept.
  static int Stored();
  // Whether progress is read from and written to the stored preferences (windowed games).
  static void set_keepsProgress(bool keep);
  static bool keepsProgress();
  // Stores the stage when progress is kept and loads its scene at the end of the frame.
  static void GoTo(int stage);
};

// On the clear panel: the next stage (after the last one, the first again).
class NextStageButton : public engine::Behaviour {
 public:
  void OnStart() override;
  engine::Ref<engine::Button> _button;
};

// "Stage 3": the number of the stage being played; hidden on a scene that is not a stage.
class StageCounter : public engine::Behaviour {
 public:
  void OnStart() override;
  engine::Ref<engine::Text> _text;
};

}  // namespace Torvane
