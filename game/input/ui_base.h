#pragma once
// The UI surface behind every control: it records primary-button presses that the UI event system
// delivers to it, so that the UI-gated strategy can tell stage presses from presses on controls.
// It sits on a screen-covering raycast target (an invisible Image) below the other controls.

#include "engine/core/event.h"
#include "engine/ui/event_system.h"
#include "game/framework/orv_singleton_behaviour.h"

class UIBase : public OrvSingletonBehaviour<UIBase>,
               public engine::IPointerDownHandler,
               public engine::IPointerUpHandler {
 public:
  // Raised after the flags have changed; public hooks that nothing in the stage uses.
  engine::Event<> OnPointerDownEvent;
  engine::Event<> OnPointerUpEvent;

  // Delivered by the UI event system; only the primary (left) button counts.
  void OnPointerDown(const engine::PointerEventData& e) override;
  void OnPointerUp(const engine::PointerEventData& e) override;

  // The same answers as InputBlockedByUIStrategy.
  bool GetMouseButton() const;
  bool GetMouseButtonDown() const;
  bool GetMouseButtonUp() const;

  // The frame flags end with the frame's updates.
  void OnLateUpdate() override;

  bool _isPointerDown = false;
  bool _isPointerDownFrame = false;
  bool _isPointerUpFrame = false;
};
