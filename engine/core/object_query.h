#pragma once
// Finding components in the loaded scenes.

#include <functional>
#include <vector>

#include "engine/core/component.h"

namespace engine {

// First active object of the type in the loaded scenes, in hierarchy order, or nullptr.
Component* FindFirstComponent(const std::function<bool(const Component&)>& match);
// The components of the types for which isType holds (asked once per exact type), as above;
// the runtime keeps components by type, so this walks no scene.
std::vector<Component*> FindComponentsOfType(const std::function<bool(const Component&)>& isType,
                                             bool firstOnly);
template <class T>
T* FindFirstObjectByType() {
  const auto found = FindComponentsOfType(
      [](const Component& c) { return dynamic_cast<const T*>(&c) != nullptr; }, true);
  return found.empty() ? nullptr : dynamic_cast<T*>(found.front());
}
template <class T>
std::vector<T*> FindObjectsByType() {
  std::vector<T*> out;
  for (Component* c : FindComponentsOfType(
           [](const Component& c) { return dynamic_cast<const T*>(&c) != nullptr; }, false))
    out.push_back(dynamic_cast<T*>(c));
  return out;
}

}  // namespace engine
