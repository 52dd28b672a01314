#pragma once
// Every component of the runtime, kept by its exact type as components are added and freed, so
// that finding the components of a type looks at those of the matching types only, never at every
// object of the loaded scenes.

#include <functional>
#include <typeindex>
#include <unordered_map>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/service.h"

namespace engine {

class ComponentIndex : public Service {
 public:
  ~ComponentIndex() override;

  void Add(Component& c);
  // Also from the component's destructor, where its exact type is no longer known.
  static void Remove(Component& c);

  // The components for which `isType` holds, on active objects of the loaded scenes, in hierarchy
  // order (scene, then depth first, an object's components before its children). `isType` is
  // asked once per exact type, of one of its components; with `firstOnly` at most one is given.
  std::vector<Component*> Find(const std::function<bool(const Component&)>& isType, bool firstOnly);

 private:
  std::unordered_map<std::type_index, std::vector<Component*>> by_type_;
};

}  // namespace engine
