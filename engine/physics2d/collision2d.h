#pragma once
// What a collision-enter event tells each side: the other collider, its body and object.

#include <string>
#include <vector>

#include "engine/core/object.h"
#include "engine/math/math.h"

namespace engine {

class Collider2D;
class Rigidbody2D;
class SceneObject;
class Transform;

struct ContactPoint2D {
  Vector2 point{0, 0};
  Vector2 normal{0, 0};  // from the other collider towards this one
};

struct Collision2D {
  Ref<Collider2D> collider;         // the other collider
  Ref<Collider2D> otherCollider;    // this side's collider
  Ref<Rigidbody2D> rigidbody;       // the other collider's body; empty on the static world
  Ref<Rigidbody2D> otherRigidbody;  // this side's body
  Vector2 relativeVelocity{0, 0};   // the other's velocity minus this side's, at first contact
  std::vector<ContactPoint2D> contacts;

  // The other collider's object, its transform and tag.
  SceneObject& gameObject() const;
  Transform& transform() const;
  const std::string& tag() const;
  bool CompareTag(const std::string& t) const { return tag() == t; }
};

}  // namespace engine
