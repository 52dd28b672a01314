#pragma once
// The 2D physics module: bodies, colliders, hinge joints, world queries, ignored pairs and
// collision-enter events (as behaviour hooks and as observables).
//
// Queries consider colliders on layers of the mask (by default every layer but 2, "Ignore
// Raycast"), triggers included. When several qualify, the one nearest the camera comes first:
// lowest world z of the collider's object, then the earlier created collider.
//
// Collision-enter events are delivered after each fixed step to every behaviour (switched off or
// not, so that one can switch itself on in response) on the collider's object and on its body's
// object, while that object is active, and to the observers of those objects. Triggers raise
// none.

#include <limits>
#include <vector>

#include "engine/math/math.h"
#include "engine/physics2d/collision2d.h"
#include "engine/physics2d/hinge_joint2d.h"
#include "engine/physics2d/polygon_collider2d.h"
#include "engine/physics2d/rigidbody2d.h"
#include "engine/rx/observable.h"

namespace engine {

struct RaycastHit2D {
  Collider2D* collider = nullptr;
  Rigidbody2D* rigidbody = nullptr;
  Vector2 point{0, 0};
  Vector2 normal{0, 0};
  float distance = 0;
  float fraction = 0;  // of the cast distance; 0 for a collider containing the origin
  explicit operator bool() const { return collider != nullptr; }
  Transform* transform() const;
};

class Physics2D {
 public:
  static constexpr int kIgnoreRaycastLayer = 2;
  static constexpr int kDefaultRaycastLayers = ~(1 << kIgnoreRaycastLayer);
  static constexpr int kAllLayers = ~0;

  static Vector2 gravity();
  static void set_gravity(Vector2 g);

  // Colliders crossed by the ray within `distance`, and those containing its origin (at distance
  // 0). A zero direction reports only the colliders containing the origin. The first in depth
  // order comes first, whatever its distance along the ray.
  static RaycastHit2D Raycast(Vector2 origin, Vector2 direction,
                              float distance = std::numeric_limits<float>::infinity(),
                              int layerMask = kDefaultRaycastLayers);
  static std::vector<RaycastHit2D> RaycastAll(
      Vector2 origin, Vector2 direction, float distance = std::numeric_limits<float>::infinity(),
      int layerMask = kDefaultRaycastLayers);
  // Colliders containing the point (edges included).
  static Collider2D* OverlapPoint(Vector2 point, int layerMask = kDefaultRaycastLayers);
  static std::vector<Collider2D*> OverlapPointAll(Vector2 point,
                                                  int layerMask = kDefaultRaycastLayers);

  // The pair stops (or resumes) colliding, whatever their enabled state, until changed again.
  static void IgnoreCollision(Collider2D& a, Collider2D& b, bool ignore = true);
  static bool GetIgnoreCollision(const Collider2D& a, const Collider2D& b);

  // Brings bodies and colliders in line with their objects now; steps and queries do it anyway.
  static void SyncTransforms();
};

// Collision-enter events of the object that `c` is on: those of colliders on it and of colliders
// on its body. Completes when the object is destroyed.
rx::Observable<Collision2D> OnCollisionEnter2DAsObservable(const Component& c);
rx::Observable<Collision2D> OnCollisionEnter2DAsObservable(const SceneObject& o);

}  // namespace engine
