/*
 * Holds a body's settings and passes them to the physics world. Most setters store a value and
 * mark the body dirty for a later sync, while drag also goes straight to a live body. Velocities
 * and forces wait in pending fields. The getters read the Box2D body when there is one and fall
 * back to pending values or the transform. Angles are degrees outside and radians in Box2D.
 */
#include "engine/physics2d/rigidbody2d.h"

#include <cmath>

#include "engine/core/field_codec.h"
#include "engine/physics2d/detail/world.h"

namespace engine {

Rigidbody2D::~Rigidbody2D() {
  if (auto* w = detail::PhysicsWorld2D::Find()) w->Remove(*this);
}

void Rigidbody2D::OnEnable() {
  detail::PhysicsWorld2D::Get().Add(*this);
}

void Rigidbody2D::OnDisable() {
  if (auto* w = detail::PhysicsWorld2D::Find()) w->Remove(*this);
}

void Rigidbody2D::MarkDirty() {
  dirty_ = true;
  if (world_) world_->SyncAllNext();
}

void Rigidbody2D::OnTransformMoved() {
  if (world_) world_->Moved(*this);
}

void Rigidbody2D::set_bodyType(RigidbodyType2D t) {
  _bodyType = t;
  MarkDirty();
}

void Rigidbody2D::set_constraints(RigidbodyConstraints2D c) {
  _constraints = c;
  MarkDirty();
}

void Rigidbody2D::set_gravityScale(float s) {
  _gravityScale = s;
  MarkDirty();
}

void Rigidbody2D::set_linearDrag(float d) {
  _linearDrag = d;
  // Cheap and frequent (a drag tween sets it every frame): straight to the body.
  if (body_) body_->SetLinearDamping(std::max(0.f, d));
}

void Rigidbody2D::set_angularDrag(float d) {
  _angularDrag = d;
  if (body_) body_->SetAngularDamping(std::max(0.f, d));
}

void Rigidbody2D::set_mass(float m) {
  _mass = m;
  MarkDirty();
}

Vector2 Rigidbody2D::velocity() const {
  // With a live body, a velocity just set is not seen here until it has been handed to that body.
  if (!body_) return pending_velocity_;
  const b2Vec2 v = body_->GetLinearVelocity();
  return {v.x, v.y};
}

void Rigidbody2D::set_velocity(Vector2 v) {
  pending_velocity_ = v;
  // The flag tells a velocity set to zero from none set at all.
  has_pending_velocity_ = true;
  MarkDirty();
}

float Rigidbody2D::angularVelocity() const {
  if (!body_) return pending_angular_velocity_;
  return body_->GetAngularVelocity() * math::kRad2Deg;
}

void Rigidbody2D::set_angularVelocity(float degreesPerSecond) {
  pending_angular_velocity_ = degreesPerSecond;
  has_pending_angular_velocity_ = true;
  MarkDirty();
}

void Rigidbody2D::AddForce(Vector2 force) {
  // Forces add up while they wait: two calls with (1, 0) leave (2, 0).
  pending_force_ += force;
  MarkDirty();
}

Vector2 Rigidbody2D::position() const {
  if (body_) return {body_->GetPosition().x, body_->GetPosition().y};
  const Vector3 p = transform().position();
  return {p.x, p.y};
}

float Rigidbody2D::rotation() const {
  if (body_) return body_->GetAngle() * math::kRad2Deg;
  // The turned x axis gives the z angle: after a quarter turn it is (0, 1, 0), and atan2(1, 0) is
  // 90 degrees. This stays within -180 to 180, while the body's angle counts full turns.
  const Vector3 r = transform().rotation() * Vector3{1, 0, 0};
  return std::atan2(r.y, r.x) * math::kRad2Deg;
}

bool Rigidbody2D::IsAwake() const {
  return body_ && body_->IsAwake();
}

void Rigidbody2D::WakeUp() {
  if (body_) body_->SetAwake(true);
}

TORVANE_TYPE(Rigidbody2D, "Rigidbody2D") {
  RegisterEnum<RigidbodyType2D>({{"Dynamic", 0}, {"Kinematic", 1}, {"Static", 2}});
  // The numbers must match the enum: FreezePosition is 1 | 2 = 3, and FreezeAll adds 4.
  RegisterEnum<RigidbodyConstraints2D>({{"None", 0},
                                        {"FreezePositionX", 1},
                                        {"FreezePositionY", 2},
                                        {"FreezePosition", 3},
                                        {"FreezeRotation", 4},
                                        {"FreezeAll", 7}});
  t.Field("bodyType", &Rigidbody2D::_bodyType);
  t.Field("constraints", &Rigidbody2D::_constraints);
  t.Field("gravityScale", &Rigidbody2D::_gravityScale);
  t.Field("linearDrag", &Rigidbody2D::_linearDrag);
  t.Field("angularDrag", &Rigidbody2D::_angularDrag);
  t.Field("mass", &Rigidbody2D::_mass);
}

}  // namespace engine
