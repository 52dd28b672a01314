/*
 * Keeps the local placement as the truth and works out the world placement from it on demand.
 * Setters change a local value and call Moved(), which marks cached world values stale down the
 * tree and tells the watches; Validate() rebuilds them when they are read. Both lean on one rule:
 * a node with a valid cache has valid ancestors. Parent and children are held by the owning
 * SceneObject, and SetParent moves nodes between those lists.
 */
#include "engine/core/transform.h"

#include <algorithm>
#include <cassert>

#include <glm/gtc/matrix_transform.hpp>

#include "engine/core/log.h"
#include "engine/core/runtime.h"
#include "engine/core/scene.h"
#include "engine/core/scene_object.h"

namespace engine {

// The watch is itself the list node, with a single next_ link, so it can sit in one transform's
// list at a time and must leave the old one first. New watches go to the head.
void TransformWatch::Watch(Transform& t) {
  if (watched_ == &t) return;
  Unwatch();
  watched_ = &t;
  next_ = t.watches_;
  t.watches_ = this;
}

void TransformWatch::Unwatch() {
  if (!watched_) return;
  // w points at the link rather than the node, so the head and a middle entry are unlinked by the
  // same assignment.
  for (TransformWatch** w = &watched_->watches_; *w; w = &(*w)->next_)
    if (*w == this) {
      *w = next_;
      break;
    }
  watched_ = nullptr;
  next_ = nullptr;
}

// Watches may outlive the transform. Clearing their pointers makes a later Unwatch() return early
// instead of walking freed memory.
Transform::~Transform() {
  for (TransformWatch* w = watches_; w;) {
    TransformWatch* next = w->next_;
    w->watched_ = nullptr;
    w->next_ = nullptr;
    w = next;
  }
}

void Transform::Moved() {
  // An invalid node has no valid descendants, so the walk can stop here. Several moves in a row
  // therefore notify the watches once, until Validate() runs again.
  if (!world_valid_) return;
  world_valid_ = false;
  for (TransformWatch* w = watches_; w; w = w->next_) w->OnTransformMoved();
  if (owner_)
    for (const auto& ch : gameObject().children()) ch->transform().Moved();
}

void Transform::Validate() const {
  if (world_valid_) return;
  // The same products, in the same order, as composing the local placements from the root down.
  const Matrix4 local = glm::translate(Matrix4(1), local_position_) *
                        glm::mat4_cast(local_rotation_) * glm::scale(Matrix4(1), local_scale_);
  if (const Transform* p = parent()) {
    // Recursion ends at the nearest ancestor that is still valid. Validating the parent first is
    // what upholds the rule Moved() relies on.
    p->Validate();
    world_ = p->world_ * local;
    world_rotation_ = p->world_rotation_ * local_rotation_;
    // Scale is multiplied per axis without regard to rotation: (2,1,1) over (3,1,1) gives (6,1,1)
    // however the child is turned.
    world_scale_ = p->world_scale_ * local_scale_;
  } else {
    world_ = local;
    world_rotation_ = local_rotation_;
    world_scale_ = local_scale_;
  }
  world_valid_ = true;
}

Transform* Transform::parent() const {
  SceneObject* p = gameObject().parent();
  return p ? &p->transform() : nullptr;
}

int Transform::childCount() const {
  return static_cast<int>(gameObject().children().size());
}

Transform* Transform::GetChild(int index) const {
  const auto& ch = gameObject().children();
  if (index < 0 || index >= static_cast<int>(ch.size())) return nullptr;
  return &ch[index]->transform();
}

namespace {
// The list that owns the object: its parent's children or its scene's roots, null for a detached
// root. Const is cast away so that SetSiblingIndex can reorder it.
std::vector<std::unique_ptr<SceneObject>>* Siblings(SceneObject& o) {
  if (o.parent())
    return const_cast<std::vector<std::unique_ptr<SceneObject>>*>(&o.parent()->children());
  if (o.scene()) return const_cast<std::vector<std::unique_ptr<SceneObject>>*>(&o.scene()->roots());
  return nullptr;
}
}  // namespace

int Transform::GetSiblingIndex() const {
  auto* sib = Siblings(gameObject());
  if (!sib) return 0;
  for (size_t i = 0; i < sib->size(); ++i)
    if ((*sib)[i].get() == &gameObject()) return static_cast<int>(i);
  return 0;
}

void Transform::SetSiblingIndex(int index) {
  auto* sib = Siblings(gameObject());
  if (!sib) return;
  const int from = GetSiblingIndex();
  // The index is the final position, because the node is taken out before it is put back. In A B C
  // D, moving A to 2 gives B C A D; an index of 9 is clamped to 3, the end.
  index = std::clamp(index, 0, static_cast<int>(sib->size()) - 1);
  auto node = std::move((*sib)[from]);
  sib->erase(sib->begin() + from);
  sib->insert(sib->begin() + index, std::move(node));
}

Transform* Transform::root() {
  Transform* t = this;
  while (t->parent()) t = t->parent();
  return t;
}

// Takes the first child with a matching name at each level and does not back up to try a namesake.
// An empty path returns this transform.
Transform* Transform::Find(std::string_view path) const {
  const Transform* t = this;
  while (!path.empty()) {
    const size_t slash = path.find('/');
    const std::string_view seg = path.substr(0, slash);
    const Transform* next = nullptr;
    for (const auto& ch : t->gameObject().children())
      if (ch->name() == seg) {
        next = &ch->transform();
        break;
      }
    if (!next) return nullptr;
    t = next;
    path = slash == std::string_view::npos ? std::string_view{} : path.substr(slash + 1);
  }
  return const_cast<Transform*>(t);
}

// A transform counts as its own child here, which is how SetParent also refuses to parent an
// object to itself.
bool Transform::IsChildOf(const Transform* ancestor) const {
  for (const Transform* t = this; t; t = t->parent())
    if (t == ancestor) return true;
  return false;
}

void Transform::SetParent(Transform* new_parent, bool worldPositionStays) {
  SceneObject& me = gameObject();
  if (new_parent == parent()) return;
  if (new_parent && new_parent->IsChildOf(this)) {
    Log::Error("SetParent would make an object its own ancestor", &me);
    return;
  }
  // World values are read before the node is detached, while the old parent still defines them.
  const Vector3 wp = position();
  const Quaternion wr = rotation();
  const Vector3 ws = lossyScale();

  std::unique_ptr<SceneObject> node;
  if (SceneObject* p = me.parent())
    node = p->DetachChild(&me);
  else if (me.scene())
    node = me.scene()->DetachRoot(&me);
  assert(node && "SetParent on a detached root: build detached trees with AddChild");
  if (!node) return;

  if (new_parent) {
    SceneObject& np = new_parent->gameObject();
    // Linked directly rather than through AddChild, which would refresh activation at once. Here
    // that waits until the placement below is settled.
    np.children_.push_back(std::move(node));
    me.parent_ = &np;
    if (np.scene() != me.scene()) me.SetSceneRecursive(np.scene());
  } else {
    Scene* s = me.scene();
    me.parent_ = nullptr;
    s->roots_.push_back(std::move(node));
  }
  // Valid or not, everything below may now sit elsewhere.
  world_valid_ = true;
  // Moved() returns early on an invalid node, and DetachChild has just left it so. The raised flag
  // forces the walk, so the watches hear of the new place too.
  Moved();

  if (worldPositionStays) {
    set_position(wp);
    set_rotation(wr);
    const Vector3 ps = parent() ? parent()->lossyScale() : Vector3{1, 1, 1};
    auto safe_div = [](float a, float b) { return b == 0 ? 0.0f : a / b; };
    // A world scale of 6 under a parent scale of 2 becomes a local 3. A parent axis of zero yields
    // 0 rather than a division by zero.
    local_scale_ = {safe_div(ws.x, ps.x), safe_div(ws.y, ps.y), safe_div(ws.z, ps.z)};
    Moved();
  }
  if (me.scene() && me.scene()->isLive() && Runtime::HasCurrent())
    Runtime::Current().RefreshActivation(me);
}

void Transform::set_localPosition(Vector3 p) {
  local_position_ = p;
  Moved();
}
void Transform::set_localRotation(Quaternion q) {
  // Kept at unit length so that rounding from repeated rotations does not build up and distort the
  // matrix.
  local_rotation_ = glm::normalize(q);
  Moved();
}
void Transform::set_localScale(Vector3 s) {
  local_scale_ = s;
  Moved();
}

Matrix4 Transform::localToWorldMatrix() const {
  Validate();
  return world_;
}

Matrix4 Transform::worldToLocalMatrix() const {
  return glm::inverse(localToWorldMatrix());
}

// Goes through the parent's matrix and leaves this node's own cache as it was.
Vector3 Transform::position() const {
  const Transform* p = parent();
  return p ? p->TransformPoint(local_position_) : local_position_;
}

void Transform::set_position(Vector3 p) {
  const Transform* par = parent();
  local_position_ = par ? par->InverseTransformPoint(p) : p;
  Moved();
}

Quaternion Transform::rotation() const {
  Validate();
  return world_rotation_;
}

void Transform::set_rotation(Quaternion q) {
  const Transform* p = parent();
  // World rotation is parent times local, so the parent's inverse goes on the left. A parent
  // turned 90 degrees about an axis and a wanted 120 about the same axis leave a local 30.
  local_rotation_ = glm::normalize(p ? glm::inverse(p->rotation()) * q : q);
  Moved();
}

Vector3 Transform::lossyScale() const {
  Validate();
  return world_scale_;
}

void Transform::SetPositionAndRotation(Vector3 p, Quaternion q) {
  set_position(p);
  set_rotation(q);
}

// The fourth component decides whether translation applies: 1 for points, 0 for vectors. For an
// unrotated transform at x = 10 with scale 2, x = 1 becomes 12 as a point, 2 as a vector and 1 as
// a direction.
Vector3 Transform::TransformPoint(Vector3 p) const {
  return Vector3(localToWorldMatrix() * Vector4(p, 1));
}
Vector3 Transform::InverseTransformPoint(Vector3 p) const {
  return Vector3(worldToLocalMatrix() * Vector4(p, 1));
}
Vector3 Transform::TransformDirection(Vector3 d) const {
  return rotation() * d;
}
Vector3 Transform::InverseTransformDirection(Vector3 d) const {
  return glm::inverse(rotation()) * d;
}
Vector3 Transform::TransformVector(Vector3 v) const {
  return Vector3(localToWorldMatrix() * Vector4(v, 0));
}
Vector3 Transform::InverseTransformVector(Vector3 v) const {
  return Vector3(worldToLocalMatrix() * Vector4(v, 0));
}

void Transform::Rotate(Vector3 e, bool worldSpace) {
  const Quaternion q = math::Euler(e);
  // Multiplying on the left turns about the world axes, on the right about the object's own.
  if (worldSpace)
    set_rotation(q * rotation());
  else
    set_localRotation(local_rotation_ * q);
}

void Transform::Translate(Vector3 d, bool worldSpace) {
  // A local offset is rotated but not scaled, so a step of 1 covers one world unit even on a
  // scaled object.
  set_position(position() + (worldSpace ? d : TransformDirection(d)));
}

}  // namespace engine
