#include "engine/core/component_index.h"

#include <algorithm>

#include "engine/core/runtime.h"
#include "engine/core/scene_object.h"

namespace engine {

ComponentIndex::~ComponentIndex() {
  // Components that outlive the runtime (never those of a scene) must not come back here.
  for (auto& [type, list] : by_type_)
    for (Component* c : list) c->index_list_ = nullptr;
}

void ComponentIndex::Add(Component& c) {
  if (c.index_list_) return;
  auto& list = by_type_[typeid(c)];
  c.index_list_ = &list;
  c.index_slot_ = static_cast<int>(list.size());
  list.push_back(&c);
}

void ComponentIndex::Remove(Component& c) {
  if (!c.index_list_) return;
  auto& list = *c.index_list_;
  Component* last = list.back();
  list[c.index_slot_] = last;
  last->index_slot_ = c.index_slot_;
  list.pop_back();
  c.index_list_ = nullptr;
  c.index_slot_ = -1;
}

namespace {

// Where an object sits in the loaded scenes, as the indices a depth-first walk takes to reach
// it; empty when it is not reached (inactive, destroyed, or in no loaded scene).
std::vector<int> PathOf(const SceneObject& o, const std::vector<Scene*>& scenes) {
  std::vector<int> path;
  const SceneObject* node = &o;
  for (; node->parent(); node = node->parent()) {
    if (!node->activeSelf() || node->IsDestroyed()) return {};
    const auto& sib = node->parent()->children();
    int i = 0;
    while (sib[i].get() != node) ++i;
    path.push_back(i);
  }
  if (!node->activeSelf() || node->IsDestroyed()) return {};
  const auto s = std::find(scenes.begin(), scenes.end(), node->scene());
  if (s == scenes.end()) return {};
  const auto& roots = (*s)->roots();
  int i = 0;
  while (i < static_cast<int>(roots.size()) && roots[i].get() != node) ++i;
  if (i == static_cast<int>(roots.size())) return {};
  path.push_back(i);
  path.push_back(static_cast<int>(s - scenes.begin()));
  std::reverse(path.begin(), path.end());
  return path;
}

int ComponentSlot(const Component& c) {
  const auto& cs = c.gameObject().components();
  int i = 0;
  while (cs[i].get() != &c) ++i;
  return i;
}

}  // namespace

std::vector<Component*> ComponentIndex::Find(const std::function<bool(const Component&)>& isType,
                                             bool firstOnly) {
  std::vector<Component*> candidates;
  for (const auto& [type, list] : by_type_)
    if (!list.empty() && isType(*list.front()))
      for (Component* c : list)
        if (!c->IsDestroyed() && c->gameObject().scene()) candidates.push_back(c);
  if (candidates.empty()) return {};
  const std::vector<Scene*> scenes = SceneManager::loadedScenes();
  // A component's key: its object's path, then -1 (before any child), then its slot.
  std::vector<std::pair<std::vector<int>, Component*>> keyed;
  keyed.reserve(candidates.size());
  for (Component* c : candidates) {
    std::vector<int> key = PathOf(c->gameObject(), scenes);
    if (key.empty()) continue;
    key.push_back(-1);
    key.push_back(ComponentSlot(*c));
    keyed.emplace_back(std::move(key), c);
  }
  std::vector<Component*> out;
  if (keyed.empty()) return out;
  if (firstOnly) {
    out.push_back(std::min_element(keyed.begin(), keyed.end())->second);
    return out;
  }
  std::sort(keyed.begin(), keyed.end());
  out.reserve(keyed.size());
  for (auto& [key, c] : keyed) out.push_back(c);
  return out;
}

}  // namespace engine
