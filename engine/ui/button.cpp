/*
 * Tints a graphic by the button's state and turns left-button pointer events into onClick. The
 * handlers track the press, while the tint is derived from interactable and pressed_ and written
 * again at every update.
 */
#include "engine/ui/button.h"

#include "engine/core/field_codec.h"

namespace engine {

Graphic* Button::Target() const {
  if (Graphic* g = targetGraphic.TryGet()) return g;
  return gameObject().GetComponent<Graphic>();
}

void Button::ApplyTint() {
  Graphic* g = Target();
  if (!g) return;
  // Disabled wins over pressed.
  if (!interactable)
    g->tint = disabledColor;
  else
    g->tint = pressed_ ? pressedColor : normalColor;
}

void Button::Click() {
  // Checked here as well because game code can call Click directly.
  if (interactable && isActiveAndEnabled()) onClick.Invoke();
}

void Button::OnPointerDown(const PointerEventData& e) {
  if (e.button != PointerEventData::Left || !interactable) return;
  pressed_ = true;
  ApplyTint();
}

void Button::OnPointerUp(const PointerEventData& e) {
  // Does not test interactable, so a button switched off while held still loses its pressed state.
  if (e.button != PointerEventData::Left) return;
  pressed_ = false;
  ApplyTint();
}

void Button::OnPointerClick(const PointerEventData& e) {
  if (e.button != PointerEventData::Left) return;
  Click();
}

void Button::OnEnable() {
  ApplyTint();
}

void Button::OnDisable() {
  pressed_ = false;
  // No update will correct the tint while disabled, so it goes back to white.
  if (Graphic* g = Target()) g->tint = Color{1, 1, 1, 1};
}

void Button::OnUpdate() {
  // interactable may be switched by game code at any time.
  ApplyTint();
}

}  // namespace engine

using engine::Button;
TORVANE_TYPE(Button, "Button") {
  t.Field("interactable", &Button::interactable);
  t.Field("targetGraphic", &Button::targetGraphic);
  t.Field("normalColor", &Button::normalColor);
  t.Field("pressedColor", &Button::pressedColor);
  t.Field("disabledColor", &Button::disabledColor);
}
