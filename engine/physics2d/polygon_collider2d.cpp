/*
 * Splits polygon outlines into convex pieces when they are set and keeps each collider registered
 * with the physics world while it is enabled. Setters store the value, mark the collider dirty and
 * ask its world for a full sync, so an edit is not simulated at once. OverlapPoint therefore syncs
 * first and then tests the fixtures held here.
 */
#include "engine/physics2d/polygon_collider2d.h"

#include "engine/core/field_codec.h"
#include "engine/core/scene_object.h"
#include "engine/physics2d/detail/convex_split.h"
#include "engine/physics2d/detail/world.h"

namespace engine {

PolygonOutline::PolygonOutline(std::vector<Vector2> points, const std::string& where) {
  try {
    // points is still read here, so the move below must stay after the split.
    pieces_ = detail::SplitOutline(points);
  } catch (const detail::OutlineError& e) {
    throw ContentError(where + ": " + e.what());
  }
  points_ = std::move(points);
}

template <>
struct Codec<PolygonOutline> {
  static void Read(const Json& v, PolygonOutline& out, ReadContext& ctx) {
    std::vector<Vector2> pts;
    Codec<std::vector<Vector2>>::Read(v, pts, ctx);
    try {
      // The new outline is built before it is assigned, so out keeps its old value when the points
      // are refused.
      out = PolygonOutline(std::move(pts), "bad collider outline");
    } catch (const ContentError& e) {
      ctx.Fail(e.what());
    }
  }
  static Json Write(const PolygonOutline& in, WriteContext& ctx) {
    return Codec<std::vector<Vector2>>::Write(in.points(), ctx);
  }
  static void Copy(const PolygonOutline& s, PolygonOutline& d, CloneContext&) { d = s; }
};

Collider2D::~Collider2D() {
  // The world may already be gone during teardown, so Find's null is checked.
  if (auto* w = detail::PhysicsWorld2D::Find()) {
    w->Remove(*this);
    w->Forget(*this);
  }
}

void Collider2D::OnEnable() {
  detail::PhysicsWorld2D::Get().Add(*this);
}

void Collider2D::OnDisable() {
  if (auto* w = detail::PhysicsWorld2D::Find()) w->Remove(*this);
}

void Collider2D::MarkDirty() {
  dirty_ = true;
  if (world_) world_->SyncAllNext();
}

void Collider2D::OnTransformMoved() {
  if (world_) world_->Moved(*this);
}

void Collider2D::set_isTrigger(bool on) {
  _isTrigger = on;
  MarkDirty();
}

Rigidbody2D* Collider2D::attachedRigidbody() const {
  // Fixtures or a host show that the collider is placed; body_ is then the answer even when null,
  // which means the static world.
  if (!fixtures_.empty() || host_) return body_;
  // Not simulated yet: the body it would be placed on.
  for (const SceneObject* o = &gameObject(); o; o = o->parent())
    for (Rigidbody2D* rb : o->GetComponents<Rigidbody2D>())
      if (rb->isActiveAndEnabled()) return rb;
  return nullptr;
}

bool Collider2D::OverlapPoint(Vector2 point) const {
  if (auto* w = detail::PhysicsWorld2D::Find()) w->Sync();
  for (b2Fixture* f : fixtures_)
    if (f->TestPoint({point.x, point.y})) return true;
  return false;
}

bool Collider2D::IsTouching(const Collider2D& other) const {
  auto* w = detail::PhysicsWorld2D::Find();
  return w && w->IsTouching(*this, other);
}

void PolygonCollider2D::set_points(std::vector<Vector2> points) {
  // A throw happens before the assignment and before MarkDirty, so a refused outline changes
  // nothing.
  _points = PolygonOutline(std::move(points), gameObject().path() + ": PolygonCollider2D");
  MarkDirty();
}

TORVANE_TYPE(Collider2D, "Collider2D") {
  t.Field("isTrigger", &Collider2D::_isTrigger);
}

TORVANE_TYPE(PolygonCollider2D, "PolygonCollider2D") {
  t.Base<Collider2D>();
  t.Field("points", &PolygonCollider2D::_points);
}

}  // namespace engine
