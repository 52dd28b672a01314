#pragma once
// A clickable UI element: raises onClick for a press and release over it, and tints its target
// graphic by state (normal, pressed, disabled).

#include "engine/core/event.h"
#include "engine/ui/event_system.h"
#include "engine/ui/graphic.h"

namespace engine {

class Button : public Behaviour,
               public IPointerDownHandler,
               public IPointerUpHandler,
               public IPointerClickHandler {
 public:
  Event<> onClick;
  bool interactable = true;
  Ref<Graphic> targetGraphic;  // the graphic on the same object when unset
  Color normalColor{1, 1, 1, 1};
  Color pressedColor{0.78f, 0.78f, 0.78f, 1};
  Color disabledColor{0.78f, 0.78f, 0.78f, 0.5f};

  bool isPressed() const { return pressed_; }
  // Same as a click by the pointer.
  void Click();

  void OnPointerDown(const PointerEventData& e) override;
  void OnPointerUp(const PointerEventData& e) override;
  void OnPointerClick(const PointerEventData& e) override;
  void OnEnable() override;
  void OnDisable() override;
  void OnUpdate() override;

 private:
  void ApplyTint();
  Graphic* Target() const;
  bool pressed_ = false;
};

}  // namespace engine
