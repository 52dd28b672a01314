#pragma once
// The stage's input strategy: the primary button counts only when the press was delivered to the
// UIBase surface, that is, when no UI control above it took the press.

#include "game/input/orv_input.h"

class InputBlockedByUIStrategy : public Shared::OrvInput::DefaultInputStrategy {
 public:
  // Each answers about button 0 whatever the argument. Throws engine::MissingReferenceError when
  // the loaded scenes hold no UIBase.
  bool GetMouseButton(int button) override;
  bool GetMouseButtonDown(int button) override;
  bool GetMouseButtonUp(int button) override;
};
