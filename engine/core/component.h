#pragma once
// Components live on scene objects; behaviours are components with lifecycle hooks.

#include <string>
#include <vector>

#include "engine/core/object.h"

namespace engine {

class SceneObject;
class Transform;
class ComponentIndex;
struct Collision2D;  // defined by the 2D physics module

class Component : public Object {
 public:
  ~Component() override;

  SceneObject& gameObject() const { return *owner_; }
  Transform& transform() const;
  // The owner's tag and name; a component is named after its object.
  const std::string& tag() const;
  bool CompareTag(const std::string& t) const { return tag() == t; }

 protected:
  Component() = default;
  friend class SceneObject;
  friend class ComponentIndex;
  SceneObject* owner_ = nullptr;                   // set when added to an object
  std::vector<Component*>* index_list_ = nullptr;  // its type's list in the runtime's index
  int index_slot_ = -1;
};

class Behaviour : public Component {
 public:
  // The behaviour's own switch; it runs only while enabled and its object is active in hierarchy.
  bool enabled() const { return enabled_; }
  void set_enabled(bool on);
  bool isActiveAndEnabled() const { return hooked_; }

  // Lifecycle hooks, in the frame order of the runtime.
  virtual void OnCreate() {}
  virtual void OnEnable() {}
  virtual void OnStart() {}
  virtual void OnUpdate() {}
  virtual void OnLateUpdate() {}
  virtual void OnDisable() {}
  virtual void OnDestroy() {}
  virtual void OnApplicationPause(bool /*paused*/) {}
  virtual void OnCollisionEnter2D(const Collision2D& /*collision*/) {}
  virtual void OnGUI() {}

 private:
  friend class Runtime;
  friend class SceneObject;
  bool enabled_ = true;
  bool created_ = false;  // OnCreate has run
  bool started_ = false;  // OnStart has run
  bool hooked_ = false;   // OnEnable has run without a matching OnDisable
  int live_slot_ = -1;    // index in the runtime's update list while hooked
};

}  // namespace engine
