#pragma once
// 2D colliders. A collider is placed on the nearest enabled body at or above its object, or on the
// static world when there is none. Polygon outlines of any size, concave or not, are split into
// convex pieces; an outline that cannot be a collider is a content error.

#include <vector>

#include "engine/core/component.h"
#include "engine/core/transform.h"
#include "engine/math/math.h"

class b2Fixture;
class b2Body;

namespace engine {

class Rigidbody2D;
namespace detail {
class PhysicsWorld2D;
}

// An outline checked when it is set: it always has convex pieces.
class PolygonOutline {
 public:
  PolygonOutline() = default;
  // Throws ContentError with `where` and the fault when the points cannot form a collider.
  PolygonOutline(std::vector<Vector2> points, const std::string& where);
  const std::vector<Vector2>& points() const { return points_; }
  const std::vector<std::vector<Vector2>>& pieces() const { return pieces_; }

 private:
  std::vector<Vector2> points_;
  std::vector<std::vector<Vector2>> pieces_;
};

class Collider2D : public Behaviour, private TransformWatch {
 public:
  ~Collider2D() override;

  // A trigger is found by queries but never pushes or is pushed.
  bool isTrigger() const { return _isTrigger; }
  void set_isTrigger(bool on);
  // The body this collider moves with, or nullptr on the static world.
  Rigidbody2D* attachedRigidbody() const;
  // True when the world point lies inside (or on the edge of) the collider as simulated.
  bool OverlapPoint(Vector2 point) const;
  // True while the two colliders are in contact (as of the last fixed step; triggers never are).
  bool IsTouching(const Collider2D& other) const;

  void OnEnable() override;
  void OnDisable() override;

  bool _isTrigger = false;

 protected:
  Collider2D() = default;
  void MarkDirty();
  // Convex pieces in the object's local space.
  virtual const std::vector<std::vector<Vector2>>& Pieces() const = 0;

 private:
  friend class detail::PhysicsWorld2D;
  void OnTransformMoved() override;
  detail::PhysicsWorld2D* world_ = nullptr;  // while registered
  long long seq_ = 0;                        // registration order
  bool queued_ = false;                      // waits in the world's list of moved colliders
  std::vector<b2Fixture*> fixtures_;
  b2Body* host_ = nullptr;
  Rigidbody2D* body_ = nullptr;
  float placement_[6] = {0, 0, 0, 0, 0, 0};  // object space to host body space, 2 × 3 affine
  bool dirty_ = true;
};

class PolygonCollider2D : public Collider2D {
 public:
  // Points in the object's local space, in outline order (either winding).
  const std::vector<Vector2>& points() const { return _points.points(); }
  // Throws ContentError when the points cannot form a collider; the old outline then stays.
  void set_points(std::vector<Vector2> points);
  // The convex pieces the outline was split into (local space).
  const std::vector<std::vector<Vector2>>& pieces() const { return _points.pieces(); }

  PolygonOutline _points;

 protected:
  const std::vector<std::vector<Vector2>>& Pieces() const override { return _points.pieces(); }
};

}  // namespace engine
