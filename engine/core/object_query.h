#pragma once
// Finding components in the loaded scenes.

#include <functional>
#include <vector>

#include "engine/core/component.h"

namespace engine {

// First active object of the type in the loaded scenes, in hierarchy order, or nullptr.
Component* FindFirstComponent(const std::function<bool(const Component&)>& match);
template <class T>
T* FindFirstObjectByType() {
  return dynamic_cast<T*>(
      FindFirstComponent([](const Component& c) { return dynamic_cast<const T*>(&c) != nullptr; }));
}
template <class T>
std::vector<T*> FindObjectsByType() {
  std::vector<T*> out;
  FindFirstComponent([&](const Component& c) {
    if (auto* t = dynamic_cast<const T*>(&c)) out.push_back(const_cast<T*>(t));
    return false;
  });
  return out;
}

}  // namespace engine
