#pragma once
// One order box of the row: its slot anchors, the holder of its slot markers, its clear animation
// and its slide along the row.

#include <vector>

#include "engine/anim/animator.h"
#include "engine/core/component.h"
#include "engine/core/scene_object.h"
#include "engine/core/transform.h"

namespace Torvane {

class OrderView : public engine::Behaviour {
 public:
  const std::vector<engine::Ref<engine::Transform>>& Poins() const { return _poins; }
  engine::Transform& RootTransform() const { return *_rootTransform; }
  // The box's own transform, cached by Init.
  engine::Transform& Transform() const { return *_transform; }

  // Places a copy of the slot-marker template at every anchor, under the marker holder.
  void Init(const engine::SceneObject& orderPiecePrefab, float size);
  // Slides the box one step: towards +X by the left distance when it is still waiting (isLeft),
  // by the right distance when it is finished; timings of the stock or the board journey.
  void NextMove(bool isLeft, bool isStockDuration, bool isPlayAnimation);
  // Plays the box's clear animation after the journey's wait, where it stands.
  void PlayClear(bool isStockDuration);

  engine::Ref<engine::Animator> _animator;
  std::vector<engine::Ref<engine::Transform>> _poins;
  engine::Ref<engine::Transform> _rootTransform;

 private:
  void PlayClearAnimation(bool isStockDuration);
  engine::Transform* _transform = nullptr;
};

}  // namespace Torvane
