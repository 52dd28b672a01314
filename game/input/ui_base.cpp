#include "game/input/ui_base.h"

#include "engine/core/field_codec.h"
#include "engine/input/input.h"
#include "game/input/input_blocked_by_ui_strategy.h"

namespace {

UIBase& Surface() {
  UIBase* ui = UIBase::I();
  if (!ui)
    throw engine::MissingReferenceError(
        "missing reference to UIBase: no UIBase in the loaded scenes");
  return *ui;
}

}  // namespace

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
  return (_isPointerDown || _isPointerDownFrame) && engine::Input::GetMouseButton(0);
}
bool UIBase::GetMouseButtonDown() const {
  return _isPointerDownFrame && engine::Input::GetMouseButtonDown(0);
}
bool UIBase::GetMouseButtonUp() const {
  return _isPointerUpFrame && engine::Input::GetMouseButtonUp(0);
}

void UIBase::OnLateUpdate() {
  _isPointerDownFrame = false;
  _isPointerUpFrame = false;
}

bool InputBlockedByUIStrategy::GetMouseButton(int) {
  const UIBase& ui = Surface();
  return (ui._isPointerDown || ui._isPointerDownFrame) && DefaultInputStrategy::GetMouseButton(0);
}
bool InputBlockedByUIStrategy::GetMouseButtonDown(int) {
  return Surface()._isPointerDownFrame && DefaultInputStrategy::GetMouseButtonDown(0);
}
bool InputBlockedByUIStrategy::GetMouseButtonUp(int) {
  return Surface()._isPointerUpFrame && DefaultInputStrategy::GetMouseButtonUp(0);
}

TORVANE_TYPE(UIBase, "UIBase") {
  UIBase::RegisterFields(t);
}
