/*
 * Tracks left-button presses that reach the UI surface and combines them with the engine's button
 * state. Pointer events set the flags, queries read them, and the late update clears the per-frame
 * ones. InputBlockedByUIStrategy forwards its button queries here.
 */
#include "game/input/ui_base.h"

#include "engine/core/field_codec.h"
#include "engine/input/input.h"
#include "game/input/input_blocked_by_ui_strategy.h"

void UIBase::OnPointerDown(const engine::PointerEventData& e) {
  if (e.button != engine::PointerEventData::Left) return;
  _isPointerDown = true;
  _isPointerDownFrame = true;
  OnPointerDownEvent.Invoke();
}

void UIBase::OnPointerUp(const engine::PointerEventData& e) {
  if (e.button != engine::PointerEventData::Left) return;
  _isPointerDown = false;
  _isPointerUpFrame = true;
  OnPointerUpEvent.Invoke();
}

bool UIBase::GetMouseButton() const {
  // The frame flag covers a press and release delivered in the same frame, when _isPointerDown is
  // already false again.
  return (_isPointerDown || _isPointerDownFrame) && engine::Input::GetMouseButton(0);
}
bool UIBase::GetMouseButtonDown() const {
  return _isPointerDownFrame && engine::Input::GetMouseButtonDown(0);
}
bool UIBase::GetMouseButtonUp() const {
  return _isPointerUpFrame && engine::Input::GetMouseButtonUp(0);
}

void UIBase::OnLateUpdate() {
  // _isPointerDown is left alone, since a hold lasts over many frames until OnPointerUp.
  _isPointerDownFrame = false;
  _isPointerUpFrame = false;
}

// The surface's own gate, so that the strategy and the surface never disagree.
bool InputBlockedByUIStrategy::GetMouseButton(int) {
  return UIBase::Required().GetMouseButton();
}
bool InputBlockedByUIStrategy::GetMouseButtonDown(int) {
  return UIBase::Required().GetMouseButtonDown();
}
bool InputBlockedByUIStrategy::GetMouseButtonUp(int) {
  return UIBase::Required().GetMouseButtonUp();
}

TORVANE_TYPE(UIBase, "UIBase") {
  UIBase::RegisterFields(t);
}
