/*
 * Builds, links and copies the trees of objects that make up a scene. A node owns its components
 * and children, while parent_, scene_ and transform_ are plain pointers that the attaching methods
 * keep in step. Those methods finish their own bookkeeping first and then, in a live scene, call
 * RefreshActivation, so hooks meet a linked tree. Copying happens detached: CloneDetached makes
 * the whole tree, and Instantiate hands it to AddChild or AddRoot, which bring it into the scene.
 */
#include "engine/core/scene_object.h"

#include <stdexcept>

#include "engine/core/component_index.h"
#include "engine/core/field_codec.h"
#include "engine/core/runtime.h"
#include "engine/core/scene.h"

namespace engine {

SceneObject::SceneObject(std::string name) {
  set_name(std::move(name));
  // The transform must be the first component: CloneNodes counts on index 0 being the transform
  // and starts its loop at 1.
  auto t = std::make_unique<Transform>();
  transform_ = t.get();
  t->owner_ = this;
  t->set_name(this->name());
  if (Runtime::HasCurrent()) Runtime::Current().GetService<ComponentIndex>().Add(*t);
  components_.push_back(std::move(t));
}

SceneObject::~SceneObject() {
  // Children and components go first so that every Ref into the tree is empty before it is freed.
  children_.clear();
  components_.clear();
}

bool SceneObject::activeInHierarchy() const {
  for (const SceneObject* o = this; o; o = o->parent_)
    if (!o->active_self_) return false;
  return true;
}

// The flag is stored before the refresh, so hooks read the new state. On an object outside a live
// scene only the flag changes, which lets CloneNodes copy it without running anything.
void SceneObject::SetActive(bool active) {
  if (active_self_ == active) return;
  active_self_ = active;
  if (scene_ && scene_->isLive() && Runtime::HasCurrent())
    Runtime::Current().RefreshActivation(*this);
}

std::string SceneObject::path() const {
  return parent_ ? parent_->path() + "/" + name() : name();
}

// Owner and name are set before the component enters the index and before a hook can run. The
// reference is taken early because c is null once it has been pushed.
Component& SceneObject::AddComponent(std::unique_ptr<Component> c) {
  c->owner_ = this;
  c->set_name(name());
  if (Runtime::HasCurrent()) Runtime::Current().GetService<ComponentIndex>().Add(*c);
  Component& ref = *c;
  components_.push_back(std::move(c));
  if (scene_ && scene_->isLive() && Runtime::HasCurrent())
    Runtime::Current().RefreshActivation(*this);
  return ref;
}

SceneObject& SceneObject::AddChild(std::unique_ptr<SceneObject> child) {
  SceneObject& ref = *child;
  child->parent_ = this;
  // Comes after parent_ is set: world values cached while the child was a root no longer hold
  // under the new parent.
  child->transform().Moved();
  child->SetSceneRecursive(scene_);
  children_.push_back(std::move(child));
  if (scene_ && scene_->isLive() && Runtime::HasCurrent())
    Runtime::Current().RefreshActivation(ref);
  return ref;
}

std::unique_ptr<SceneObject> SceneObject::DetachChild(SceneObject* child) {
  for (auto it = children_.begin(); it != children_.end(); ++it)
    if (it->get() == child) {
      auto node = std::move(*it);
      children_.erase(it);
      // scene_ keeps its old value here, and SetParent reads it afterwards to decide whether the
      // subtree has changed scene.
      node->parent_ = nullptr;
      node->transform().Moved();
      return node;
    }
  return nullptr;
}

void SceneObject::SetSceneRecursive(Scene* s) {
  scene_ = s;
  for (auto& ch : children_) ch->SetSceneRecursive(s);
}

SceneObject& CreateObject(std::string name, Transform* parent) {
  auto obj = std::make_unique<SceneObject>(std::move(name));
  if (parent) return parent->gameObject().AddChild(std::move(obj));
  Scene* s = SceneManager::GetActiveScene();
  if (!s) throw std::logic_error("CreateObject: no scene is loaded");
  return s->AddRoot(std::move(obj));
}

void Destroy(Object* object) {
  if (object && !object->IsDestroyed() && Runtime::HasCurrent())
    Runtime::Current().QueueDestroy(object);
}

void DontDestroyOnLoad(SceneObject& object) {
  if (!object.scene() || !Runtime::HasCurrent()) return;
  Runtime::Current().MoveToSurviving(object);
}

namespace {

// First pass of a copy: creates the nodes and components and records each original with its copy
// in ctx.map. Component fields wait for the second pass, so comps collects the pairs.
std::unique_ptr<SceneObject> CloneNodes(
    const SceneObject& src, CloneContext& ctx,
    std::vector<std::pair<const Component*, Component*>>& comps) {
  auto dst = std::make_unique<SceneObject>(src.name());
  dst->set_tag(src.tag());
  dst->set_layer(src.layer());
  dst->SetActive(src.activeSelf());
  const Transform& st = src.transform();
  Transform& dt = dst->transform();
  dt.set_localPosition(st.localPosition());
  dt.set_localRotation(st.localRotation());
  dt.set_localScale(st.localScale());
  ctx.map[&src] = dst.get();
  ctx.map[&st] = &dt;
  for (size_t i = 1; i < src.components().size(); ++i) {
    const Component& sc = *src.components()[i];
    if (sc.IsDestroyed()) continue;
    const TypeInfo* info = TypeRegistry::Get().Of(sc);
    // The copy is made through the registered factory, so an unregistered type ends the whole
    // clone. The partial tree is held by dst and is freed as the exception unwinds.
    if (!info || !info->create)
      throw std::logic_error("Instantiate: component type " +
                             detail::DemangledName(typeid(sc).name()) + " is not registered");
    std::unique_ptr<Object> made = info->create();
    auto* c = static_cast<Component*>(made.release());
    // The enabled flag is carried over by hand, before the component is attached.
    if (auto* sb = dynamic_cast<const Behaviour*>(&sc))
      static_cast<Behaviour*>(c)->set_enabled(sb->enabled());
    Component& added = dst->AddComponent(std::unique_ptr<Component>(c));
    ctx.map[&sc] = &added;
    comps.emplace_back(&sc, &added);
  }
  for (const auto& ch : src.children()) dst->AddChild(CloneNodes(*ch, ctx, comps));
  return dst;
}

}  // namespace

// Fields are copied only after the full tree exists. A component on the root may refer to a
// grandchild, and that entry is in ctx.map only once CloneNodes has returned.
std::unique_ptr<SceneObject> CloneDetached(const SceneObject& original) {
  CloneContext ctx;
  std::vector<std::pair<const Component*, Component*>> comps;
  auto copy = CloneNodes(original, ctx, comps);
  for (auto [src, dst] : comps)
    if (const TypeInfo* info = TypeRegistry::Get().Of(*src))
      for (const FieldInfo* f : info->Fields()) f->copy(src, dst, ctx);
  return copy;
}

SceneObject& Instantiate(const SceneObject& original, Transform* parent) {
  auto copy = CloneDetached(original);
  if (parent) return parent->gameObject().AddChild(std::move(copy));
  Scene* s = SceneManager::GetActiveScene();
  if (!s) throw std::logic_error("Instantiate: no scene is loaded");
  return s->AddRoot(std::move(copy));
}

SceneObject& Instantiate(const SceneObject& original, Vector3 position, Quaternion rotation,
                         Transform* parent) {
  auto copy = CloneDetached(original);
  SceneObject* placed;
  if (parent) {
    // Place before attaching so that OnCreate sees the final placement.
    copy->parent_ = &parent->gameObject();
    // With the parent pointed at but not yet owning the copy, the setters convert into its space.
    // Under an unrotated, unscaled parent at x = 10, a position of x = 12 is stored as local x =
    // 2.
    copy->transform().SetPositionAndRotation(position, rotation);
    copy->parent_ = nullptr;
    placed = &parent->gameObject().AddChild(std::move(copy));
  } else {
    copy->transform().SetPositionAndRotation(position, rotation);
    Scene* s = SceneManager::GetActiveScene();
    if (!s) throw std::logic_error("Instantiate: no scene is loaded");
    placed = &s->AddRoot(std::move(copy));
  }
  return *placed;
}

}  // namespace engine
