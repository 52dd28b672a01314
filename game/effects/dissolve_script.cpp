/*
 * Moves the "_Dissolve" value of the materials below an object from a start to an end value over
 * delay seconds. OnStart gathers the renderers and an optional particle system, LaunchDissolve
 * restarts the clock, and OnUpdate writes the value each frame until the time is up.
 */
#include <algorithm>

#include "engine/anim/particle_system.h"
#include "engine/core/field_codec.h"
#include "engine/core/runtime.h"
#include "engine/core/scene_object.h"
#include "engine/render/renderers.h"
#include "game/effects/effects.h"

namespace Torvane {

void DissolveScript::OnStart() {
  mesh.clear();
  skinMesh.clear();
  for (auto* r : gameObject().GetComponentsInChildren<engine::MeshRenderer>()) mesh.push_back(r);
  for (auto* r : gameObject().GetComponentsInChildren<engine::SkinnedMeshRenderer>())
    skinMesh.push_back(r);
  particles = gameObject().GetComponentInChildren<engine::ParticleSystem>();
}

void DissolveScript::LaunchDissolve() {
  action = true;
  time = 0;
  if (particles) particles->Play();
}

void DissolveScript::OnUpdate() {
  // The clock also runs while idle; LaunchDissolve sets it back to zero.
  time += engine::Time::deltaTime();
  if (!action) return;
  // A delay of zero or less ends at once on the end value (time / 0 would be NaN in a paused
  // frame, and a negative delay would end on the start value).
  const float fraction = delay > 0 ? std::clamp(time / delay, 0.0f, 1.0f) : 1.0f;
  // From 1 to 0.2 with a delay of 2, at time 0.5 the fraction is 0.25 and the amount 0.8.
  const float amount = startDissolveValue + fraction * (endDissolveValue - startDissolveValue);
  for (const auto& r : mesh)
    if (auto* renderer = r.TryGet()) Apply(renderer->materials(), amount);
  for (const auto& r : skinMesh)
    if (auto* renderer = r.TryGet()) Apply(renderer->materials(), amount);
  // Tested after the writes, so the last frame still sets the exact end value.
  if (time >= delay) action = false;
}

void DissolveScript::Apply(const std::vector<std::shared_ptr<engine::Material>>& materials,
                           float amount) {
  // Replaced for each renderer, so it ends up holding the last one's materials.
  matGrp = materials;
  for (const auto& m : matGrp)
    if (m) m->SetFloat("_Dissolve", amount);
}

TORVANE_TYPE(DissolveScript, "DissolveScript") {
  t.Field("startDissolveValue", &DissolveScript::startDissolveValue);
  t.Field("endDissolveValue", &DissolveScript::endDissolveValue);
  t.Field("delay", &DissolveScript::delay);
}

}  // namespace Torvane
