#pragma once
// Draws every covered screw of the stage faded until it is free, so that what looks tappable is
// what the cover test accepts. Covers change only when a piece leaves its plate (plates hang,
// swing and fall then), so the test runs at a few moments after each such change and never on a
// quiet board.

#include <vector>

#include "engine/core/component.h"
#include "engine/core/object.h"

namespace Torvane {

class PieceVM;

class CoverShading : public engine::Behaviour {
 public:
  void OnLateUpdate() override;

  // Seconds after a piece leaves its plate at which the board is looked at again: at once, while
  // a plate swings, and once it has come to rest or fallen away.
  std::vector<float> _looksAfter = {0, 0.4f, 1, 2, 3.2f};

 private:
  void Refresh();
  std::vector<engine::Ref<PieceVM>> _pieces;
  int _picked = -1;
  float _changedAt = 0;
  size_t _nextLook = 0;
};

}  // namespace Torvane
