/*
 * Keeps a hinge's two anchor points and converts them between body space and world space, while
 * the physics world holds the hinge in its joint list. Enabling places the anchor first and
 * registers the hinge second. The setters store a value, mark the hinge dirty and ask for a full
 * sync next time. Disabling and destruction both unregister it.
 */
#include "engine/physics2d/hinge_joint2d.h"

#include <cmath>

#include "engine/core/field_codec.h"
#include "engine/core/scene_object.h"
#include "engine/physics2d/detail/world.h"

namespace engine {
namespace {

// A body's own space: its object's world position and z rotation.
struct Pose {
  Vector2 p;
  float angle;
  Vector2 ToWorld(Vector2 local) const {
    const float c = std::cos(angle), s = std::sin(angle);
    return p + Vector2{c * local.x - s * local.y, s * local.x + c * local.y};
  }
  // Undoes ToWorld by subtracting the position, then turning by the opposite angle. With p (1, 0)
  // and a quarter turn, world (1, 2) gives d (0, 2) and local (2, 0).
  Vector2 ToLocal(Vector2 world) const {
    const float c = std::cos(angle), s = std::sin(angle);
    const Vector2 d = world - p;
    return {c * d.x + s * d.y, -s * d.x + c * d.y};
  }
};

Pose PoseOf(const Transform& t) {
  const Vector3 p = t.position();
  const Vector3 r = t.rotation() * Vector3{1, 0, 0};
  return {{p.x, p.y}, std::atan2(r.y, r.x)};
}

}  // namespace

HingeJoint2D::~HingeJoint2D() {
  if (auto* w = detail::PhysicsWorld2D::Find()) w->Remove(*this);
}

void HingeJoint2D::OnEnable() {
  PlaceAnchor();
  detail::PhysicsWorld2D::Get().Add(*this);
}

void HingeJoint2D::OnDisable() {
  if (auto* w = detail::PhysicsWorld2D::Find()) w->Remove(*this);
}

void HingeJoint2D::MarkDirty() {
  dirty_ = true;
  if (auto* w = detail::PhysicsWorld2D::Find()) w->SyncAllNext();
}

// Overwrites _anchor so that both anchors meet at one world point; with no connected body the old
// value stays.
void HingeJoint2D::PlaceAnchor() {
  Rigidbody2D* other = _connectedBody.TryGet();
  if (!other) return;
  const Vector2 world = PoseOf(other->transform()).ToWorld(_connectedAnchor);
  _anchor = PoseOf(transform()).ToLocal(world);
}

void HingeJoint2D::set_connectedBody(Rigidbody2D* body) {
  _connectedBody = body;
  // A disabled hinge can skip this, because OnEnable places the anchor.
  if (isActiveAndEnabled()) PlaceAnchor();
  MarkDirty();
}

void HingeJoint2D::set_anchor(Vector2 a) {
  _anchor = a;
  MarkDirty();
}

void HingeJoint2D::set_connectedAnchor(Vector2 a) {
  _connectedAnchor = a;
  MarkDirty();
}

Vector2 HingeJoint2D::WorldAnchor() const {
  // A live joint gives the simulated point; otherwise the transform and _anchor do.
  if (joint_) {
    const b2Vec2 a = joint_->GetAnchorA();
    return {a.x, a.y};
  }
  return PoseOf(transform()).ToWorld(_anchor);
}

TORVANE_TYPE(HingeJoint2D, "HingeJoint2D") {
  t.Field("connectedBody", &HingeJoint2D::_connectedBody);
  t.Field("anchor", &HingeJoint2D::_anchor);
  t.Field("connectedAnchor", &HingeJoint2D::_connectedAnchor);
}

}  // namespace engine
