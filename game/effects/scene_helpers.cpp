/*
 * Small scene behaviours that share no state: one turns its object every frame, one switches two
 * lights from on-screen buttons, and two act once at start.
 */
#include "engine/core/field_codec.h"
#include "engine/core/runtime.h"
#include "engine/core/scene_object.h"
#include "engine/render/light.h"
#include "engine/render/renderers.h"
#include "engine/ui/gui.h"
#include "game/effects/effects.h"

namespace Torvane {

void DemoRotator::OnUpdate() {
  // Scaling by the frame time makes speed a rate per second, whatever the frame rate.
  transform().Rotate(engine::Vector3{0, -(engine::Time::deltaTime() * speed), 0});
}

void DemoScript::OnUpdate() {
  addlight->SetActive(activAddlight);
}

void DemoScript::OnGUI() {
  // Any intensity other than exactly 0.2 goes to 0.2 on the first press; the next press sets 1.
  if (engine::GUI::Button(engine::Rect{10, 30, 150, 50}, "DirectionalLight"))
    mainLight->intensity = mainLight->intensity == 0.2f ? 1.0f : 0.2f;
  // The button only flips the flag; OnUpdate applies it to the light.
  if (engine::GUI::Button(engine::Rect{10, 85, 150, 50}, "Point Light"))
    activAddlight = !activAddlight;
}

void DestroyOnStart::OnStart() {
  engine::Destroy(gameObject());
}

void DisableRenderersOnStart::OnStart() {
  for (engine::Renderer* r : gameObject().GetComponentsInChildren<engine::Renderer>())
    r->set_enabled(false);
}

TORVANE_TYPE(DemoRotator, "DemoRotator") {
  t.Field("speed", &DemoRotator::speed);
}
TORVANE_TYPE(DemoScript, "DemoScript") {
  t.Field("shaderball", &DemoScript::shaderball);
  t.Field("mainLight", &DemoScript::mainLight);
  t.Field("addlight", &DemoScript::addlight);
}
TORVANE_TYPE(DestroyOnStart, "DestroyOnStart") {}
TORVANE_TYPE(DisableRenderersOnStart, "DisableRenderersOnStart") {}

}  // namespace Torvane
