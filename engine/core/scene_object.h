#pragma once
// A node of a scene: a name, a tag, a physics layer, an active flag, a transform and components.
// An object owns its components and its children.

#include <memory>
#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/transform.h"

namespace engine {

class Scene;

class SceneObject : public Object {
 public:
  explicit SceneObject(std::string name = "GameObject");
  ~SceneObject() override;

  Transform& transform() { return *transform_; }
  const Transform& transform() const { return *transform_; }

  const std::string& tag() const { return tag_; }
  void set_tag(std::string t) { tag_ = std::move(t); }
  bool CompareTag(const std::string& t) const { return tag_ == t; }
  int layer() const { return layer_; }
  void set_layer(int l) { layer_ = l; }

  bool activeSelf() const { return active_self_; }
  bool activeInHierarchy() const;
  // Immediate: enable and disable hooks run before this returns.
  void SetActive(bool active);

  // The scene this object belongs to, or nullptr for a template or an object being built.
  Scene* scene() const { return scene_; }
  SceneObject* parent() const { return parent_; }
  const std::vector<std::unique_ptr<SceneObject>>& children() const { return children_; }
  // Path of names from the root, "Root/Child/Grandchild".
  std::string path() const;

  template <class T, class... Args>
  T& AddComponent(Args&&... args) {
    return static_cast<T&>(AddComponent(std::make_unique<T>(std::forward<Args>(args)...)));
  }
  Component& AddComponent(std::unique_ptr<Component> c);
  const std::vector<std::unique_ptr<Component>>& components() const { return components_; }

  template <class T>
  T* GetComponent() const {
    for (const auto& c : components_)
      if (auto* t = dynamic_cast<T*>(c.get()); t && !c->IsDestroyed()) return t;
    return nullptr;
  }
  template <class T>
  bool TryGetComponent(T*& out) const {
    out = GetComponent<T>();
    return out != nullptr;
  }
  template <class T>
  std::vector<T*> GetComponents() const {
    std::vector<T*> out;
    for (const auto& c : components_)
      if (auto* t = dynamic_cast<T*>(c.get()); t && !c->IsDestroyed()) out.push_back(t);
    return out;
  }
  // Depth first, this object first; inactive objects only when asked for.
  template <class T>
  T* GetComponentInChildren(bool includeInactive = false) const {
    if (!includeInactive && !activeInHierarchy()) return nullptr;
    if (T* t = GetComponent<T>()) return t;
    for (const auto& ch : children_)
      if (T* t = ch->GetComponentInChildren<T>(includeInactive)) return t;
    return nullptr;
  }
  template <class T>
  std::vector<T*> GetComponentsInChildren(bool includeInactive = false) const {
    std::vector<T*> out;
    CollectInChildren<T>(out, includeInactive);
    return out;
  }
  // This object first, then up the parents.
  template <class T>
  T* GetComponentInParent(bool includeInactive = false) const {
    for (const SceneObject* o = this; o; o = o->parent_)
      if (includeInactive || o->activeInHierarchy())
        if (T* t = o->GetComponent<T>()) return t;
    return nullptr;
  }

  // Detached building (templates, loader): an object with no scene runs no hooks.
  SceneObject& AddChild(std::unique_ptr<SceneObject> child);
  std::unique_ptr<SceneObject> DetachChild(SceneObject* child);

 private:
  template <class T>
  void CollectInChildren(std::vector<T*>& out, bool includeInactive) const {
    if (!includeInactive && !activeInHierarchy()) return;
    for (T* t : GetComponents<T>()) out.push_back(t);
    for (const auto& ch : children_) ch->CollectInChildren<T>(out, includeInactive);
  }

  friend class Transform;
  friend class Scene;
  friend class Runtime;
  friend SceneObject& Instantiate(const SceneObject&, Vector3, Quaternion, Transform*);
  void SetSceneRecursive(Scene* s);

  std::string tag_ = "Untagged";
  int layer_ = 0;
  bool active_self_ = true;
  bool was_active_ = false;  // active in hierarchy as last seen by the runtime's hooks
  Scene* scene_ = nullptr;
  SceneObject* parent_ = nullptr;
  Transform* transform_ = nullptr;
  std::vector<std::unique_ptr<Component>> components_;  // [0] is the transform
  std::vector<std::unique_ptr<SceneObject>> children_;
};

// Free functions of the engine's object vocabulary.

// A new object in the active scene (or under parent), active, with hooks running at once.
SceneObject& CreateObject(std::string name, Transform* parent = nullptr);
// Deferred to the end of the frame. Accepts a scene object or a component.
void Destroy(Object* object);
inline void Destroy(Object& object) {
  Destroy(&object);
}
// Moves the object's root to the scene that survives scene loads.
void DontDestroyOnLoad(SceneObject& object);
// Deep copy of a template (or any object tree) with references inside the tree remapped.
SceneObject& Instantiate(const SceneObject& original, Transform* parent = nullptr);
SceneObject& Instantiate(const SceneObject& original, Vector3 position, Quaternion rotation,
                         Transform* parent = nullptr);
// The same copy, left detached (no scene, no hooks); the loader builds scenes from templates so.
std::unique_ptr<SceneObject> CloneDetached(const SceneObject& original);
template <class T>
T& Instantiate(const T& component, Transform* parent = nullptr) {
  SceneObject& copy = Instantiate(component.gameObject(), parent);
  return *copy.template GetComponent<T>();
}

}  // namespace engine
