/*
 * Gives game code a static way into the current runtime's physics world and keeps no state of its
 * own. Gravity is read from and written to the library's world, and queries, ignored pairs and
 * syncing are passed on to the world service. The single-result queries run the full query and
 * take its first entry, so they share its ordering. Collision events come from a stream kept per
 * object.
 */
#include "engine/physics2d/physics2d.h"

#include "engine/core/scene_object.h"
#include "engine/physics2d/detail/world.h"
#include "engine/rx/from_event.h"

namespace engine {

// Reads collider without a check, as transform() and tag() below do, so it must be set.
SceneObject& Collision2D::gameObject() const {
  return collider->gameObject();
}

Transform& Collision2D::transform() const {
  return collider->transform();
}

const std::string& Collision2D::tag() const {
  return collider->gameObject().tag();
}

// A miss has no collider, so this returns null instead of following it.
Transform* RaycastHit2D::transform() const {
  return collider ? &collider->transform() : nullptr;
}

Vector2 Physics2D::gravity() {
  const b2Vec2 g = detail::PhysicsWorld2D::Get().world().GetGravity();
  return {g.x, g.y};
}

void Physics2D::set_gravity(Vector2 g) {
  detail::PhysicsWorld2D::Get().world().SetGravity({g.x, g.y});
}

// The front hit need not be the nearest along the ray: one at distance 5 with world z 0 comes
// before one at distance 1 with z 3. No hits give a default result, which tests false.
RaycastHit2D Physics2D::Raycast(Vector2 origin, Vector2 direction, float distance, int layerMask) {
  auto hits = RaycastAll(origin, direction, distance, layerMask);
  return hits.empty() ? RaycastHit2D{} : hits.front();
}

std::vector<RaycastHit2D> Physics2D::RaycastAll(Vector2 origin, Vector2 direction, float distance,
                                                int layerMask) {
  return detail::PhysicsWorld2D::Get().RaycastAll(origin, direction, distance, layerMask);
}

Collider2D* Physics2D::OverlapPoint(Vector2 point, int layerMask) {
  auto found = OverlapPointAll(point, layerMask);
  return found.empty() ? nullptr : found.front();
}

std::vector<Collider2D*> Physics2D::OverlapPointAll(Vector2 point, int layerMask) {
  return detail::PhysicsWorld2D::Get().OverlapPointAll(point, layerMask);
}

void Physics2D::IgnoreCollision(Collider2D& a, Collider2D& b, bool ignore) {
  detail::PhysicsWorld2D::Get().SetIgnore(a, b, ignore);
}

bool Physics2D::GetIgnoreCollision(const Collider2D& a, const Collider2D& b) {
  return detail::PhysicsWorld2D::Get().IsIgnored(a, b);
}

void Physics2D::SyncTransforms() {
  detail::PhysicsWorld2D::Get().Sync();
}

rx::Observable<Collision2D> OnCollisionEnter2DAsObservable(const SceneObject& o) {
  return rx::ObjectEvents<Collision2D>::Observe(o);
}

// Subscribes through the component's object, so components on the same object observe the same
// events.
rx::Observable<Collision2D> OnCollisionEnter2DAsObservable(const Component& c) {
  return OnCollisionEnter2DAsObservable(c.gameObject());
}

}  // namespace engine
