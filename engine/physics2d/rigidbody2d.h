#pragma once
// A 2D physics body on a scene object. It follows its transform when code moves the object and
// writes its position and z rotation back after every fixed step.

#include <cstdint>

#include "engine/core/component.h"
#include "engine/core/transform.h"
#include "engine/math/math.h"

class b2Body;

namespace engine {

enum class RigidbodyType2D : int { Dynamic = 0, Kinematic = 1, Static = 2 };

// Flags; combine with |.
enum class RigidbodyConstraints2D : int {
  None = 0,
  FreezePositionX = 1,
  FreezePositionY = 2,
  FreezePosition = 3,
  FreezeRotation = 4,
  FreezeAll = 7,
};
constexpr RigidbodyConstraints2D operator|(RigidbodyConstraints2D a, RigidbodyConstraints2D b) {
  return static_cast<RigidbodyConstraints2D>(static_cast<int>(a) | static_cast<int>(b));
}
constexpr bool HasFlag(RigidbodyConstraints2D set, RigidbodyConstraints2D flag) {
  return (static_cast<int>(set) & static_cast<int>(flag)) == static_cast<int>(flag);
}

namespace detail {
class PhysicsWorld2D;
}

// Switched off (or on an inactive object) the body leaves the simulation and its colliders fall
// back to the next body above them, or to the static world.
class Rigidbody2D : public Behaviour, private TransformWatch {
 public:
  ~Rigidbody2D() override;

  RigidbodyType2D bodyType() const { return _bodyType; }
  void set_bodyType(RigidbodyType2D t);
  bool isKinematic() const { return _bodyType == RigidbodyType2D::Kinematic; }
  RigidbodyConstraints2D constraints() const { return _constraints; }
  void set_constraints(RigidbodyConstraints2D c);
  float gravityScale() const { return _gravityScale; }
  void set_gravityScale(float s);
  // Linear damping, per second.
  float linearDrag() const { return _linearDrag; }
  void set_linearDrag(float d);
  float angularDrag() const { return _angularDrag; }
  void set_angularDrag(float d);
  // The body's total mass, whatever the area of its colliders.
  float mass() const { return _mass; }
  void set_mass(float m);

  // World units per second and degrees per second; zero while the body is not simulated.
  Vector2 velocity() const;
  void set_velocity(Vector2 v);
  float angularVelocity() const;
  void set_angularVelocity(float degreesPerSecond);
  void AddForce(Vector2 force);
  // The simulated position and z rotation (degrees); the transform's when not simulated.
  Vector2 position() const;
  float rotation() const;
  bool IsAwake() const;
  void WakeUp();

  void OnEnable() override;
  void OnDisable() override;

  RigidbodyType2D _bodyType = RigidbodyType2D::Dynamic;
  RigidbodyConstraints2D _constraints = RigidbodyConstraints2D::None;
  float _gravityScale = 1;
  float _linearDrag = 0;
  float _angularDrag = 0.05f;
  float _mass = 1;

 private:
  friend class detail::PhysicsWorld2D;
  void MarkDirty();
  void OnTransformMoved() override;
  detail::PhysicsWorld2D* world_ = nullptr;  // while registered
  long long seq_ = 0;                        // registration order
  bool queued_ = false;                      // waits in the world's list of moved bodies
  b2Body* body_ = nullptr;
  bool dirty_ = true;  // settings not yet given to the body
  Vector2 synced_position_{0, 0};
  float synced_angle_ = 0;       // radians, as last read from or written to the transform
  Vector2 pose_position_{0, 0};  // the transform's pose as read by the last sync
  float pose_angle_ = 0;
  Vector2 pending_velocity_{0, 0};
  bool has_pending_velocity_ = false;
  bool has_pending_angular_velocity_ = false;
  float pending_angular_velocity_ = 0;
  Vector2 pending_force_{0, 0};
};

}  // namespace engine
