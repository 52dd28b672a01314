#pragma once
// One order box of the row: its slot anchors, the holder of its slot markers, and its slide.

#include <vector>

#include "engine/core/component.h"
#include "engine/core/scene_object.h"
#include "engine/core/transform.h"

namespace Torvane {

class OrderView : public engine::Behaviour {
 public:
  const std::vector<engine::Ref<engine::Transform>>& Poins() const { return _poins; }
  engine::Transform& RootTransform() const { return *_rootTransform; }

  std::vector<engine::Ref<engine::Transform>> _poins;
  engine::Ref<engine::Transform> _rootTransform;
};

}  // namespace Torvane
