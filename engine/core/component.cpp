/*
 * Takes a component out of the type index as it is destroyed, forwards lookups to its owner, and
 * refreshes activation when a behaviour's switch really changes within a scene.
 */
#include "engine/core/component.h"

#include "engine/core/component_index.h"
#include "engine/core/runtime.h"
#include "engine/core/scene_object.h"

namespace engine {

Component::~Component() {
  ComponentIndex::Remove(*this);
}

Transform& Component::transform() const {
  return owner_->transform();
}
const std::string& Component::tag() const {
  return owner_->tag();
}

void Behaviour::set_enabled(bool on) {
  if (enabled_ == on) return;
  enabled_ = on;
  if (owner_ && owner_->scene() && Runtime::HasCurrent())
    Runtime::Current().RefreshActivation(gameObject());
}

}  // namespace engine
