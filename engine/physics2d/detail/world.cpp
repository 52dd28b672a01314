// The 2D world over the physics library. Sections (marked "// ----" below):
//   registration                     Add and Remove of bodies, colliders and joints
//   keeping the library's world in line   bodies, settings, mass, poses, fixtures and joints
//                                    made and updated from the components (Sync*)
//   the fixed step                   Step: sync, step the library, write poses back, Deliver
//                                    the collision events
//   contacts and filtering           contact listener, ignored pairs, layer filtering
//   queries                          point overlaps and ray casts, nearest the camera first

#include "engine/physics2d/detail/world.h"

#include <algorithm>
#include <cmath>

#include "engine/core/log.h"
#include "engine/core/scene_object.h"
#include "engine/physics2d/detail/convex_split.h"
#include "engine/rx/from_event.h"

namespace engine::detail {
namespace {

constexpr float kPi = 3.14159265358979f;

b2Vec2 B2(Vector2 v) {
  return {v.x, v.y};
}

// What the library can take without tripping its own checks: finite, and small enough that its
// squares stay finite. Nothing else is handed to it.
constexpr float kMaxCoordinate = 1e18f;
bool Usable(float v) {
  return std::isfinite(v) && std::abs(v) <= kMaxCoordinate;
}
bool Usable(Vector2 v) {
  return Usable(v.x) && Usable(v.y);
}
void ReportUnusable(const Component& c, const char* what, Vector2 v) {
  Log::Error(c.gameObject().path() + ": " + what + " (" + std::to_string(v.x) + ", " +
                 std::to_string(v.y) + ") is beyond what the physics can take; it is left out",
             &c);
}
Vector2 V2(const b2Vec2& v) {
  return {v.x, v.y};
}

// The z rotation of a world rotation, in radians: the turn of its x axis in the xy plane.
float AngleOf(const Quaternion& q) {
  const Vector3 r = q * Vector3{1, 0, 0};
  return std::atan2(r.y, r.x);
}

float AngleDifference(float a, float b) {
  return std::remainder(a - b, 2 * kPi);
}

b2BodyType LibraryType(const Rigidbody2D& rb) {
  switch (rb.bodyType()) {
    case RigidbodyType2D::Static:
      return b2_staticBody;
    case RigidbodyType2D::Kinematic:
      return b2_kinematicBody;
    case RigidbodyType2D::Dynamic:
      break;
  }
  // A dynamic body frozen in every way is held like a kinematic one: immovable, yet it still
  // meets dynamic bodies and reports those contacts.
  return rb.constraints() == RigidbodyConstraints2D::FreezeAll ? b2_kinematicBody : b2_dynamicBody;
}

bool Differs(const float* a, const float* b) {
  for (int i = 0; i < 6; ++i)
    if (std::abs(a[i] - b[i]) > 1e-5f * (1 + std::abs(b[i]))) return true;
  return false;
}

}  // namespace

PhysicsWorld2D::PhysicsWorld2D() : rt_(Runtime::Current()) {
  world_ = std::make_unique<b2World>(b2Vec2(0, -9.81f));
  world_->SetContactListener(this);
  world_->SetContactFilter(this);
  b2BodyDef def;
  ground_ = world_->CreateBody(&def);
  hook_ = rt_.AddHook(Phase::FixedStep, frame_order::fixed_step::kPhysics,
                      [this] { Step(Time::fixedDeltaTime()); });
}

PhysicsWorld2D::~PhysicsWorld2D() {
  rt_.RemoveHook(hook_);
  // Components outliving the world (never the case for scene objects) must not touch it.
  for (Rigidbody2D* rb : bodies_) {
    rb->body_ = nullptr;
    rb->world_ = nullptr;
    rb->Unwatch();
  }
  for (Collider2D* c : colliders_) {
    c->world_ = nullptr;
    c->Unwatch();
    c->fixtures_.clear();
    c->host_ = nullptr;
    c->body_ = nullptr;
  }
  for (HingeJoint2D* j : joints_) j->joint_ = nullptr;
  world_->SetContactListener(nullptr);
  world_->SetContactFilter(nullptr);
}

// ---- registration

void PhysicsWorld2D::Add(Rigidbody2D& rb) {
  if (std::find(bodies_.begin(), bodies_.end(), &rb) != bodies_.end()) return;
  bodies_.push_back(&rb);
  body_of_object_.try_emplace(&rb.gameObject(), &rb);
  rb.dirty_ = true;
  rb.world_ = this;
  rb.seq_ = next_seq_++;
  rb.queued_ = false;
  rb.Watch(rb.transform());
  sync_all_ = true;
}

void PhysicsWorld2D::Remove(Rigidbody2D& rb) {
  auto it = std::find(bodies_.begin(), bodies_.end(), &rb);
  if (it == bodies_.end()) return;
  bodies_.erase(it);
  // The transform may be gone already (an object frees its transform first); its end ended the
  // watch then.
  rb.Unwatch();
  rb.world_ = nullptr;
  sync_all_ = true;
  if (auto o = body_of_object_.find(&rb.gameObject());
      o != body_of_object_.end() && o->second == &rb) {
    body_of_object_.erase(o);
    // Another body on the same object takes over.
    for (Rigidbody2D* other : bodies_)
      if (&other->gameObject() == &rb.gameObject()) {
        body_of_object_.emplace(&other->gameObject(), other);
        break;
      }
  }
  if (!rb.body_) return;
  for (Collider2D* c : colliders_)
    if (c->body_ == &rb) {
      DestroyFixtures(*c);
      c->host_ = nullptr;
      c->body_ = nullptr;
      c->dirty_ = true;
    }
  for (HingeJoint2D* j : joints_)
    if (j->joint_ && (j->joint_->GetBodyA() == rb.body_ || j->joint_->GetBodyB() == rb.body_)) {
      DestroyJoint(*j);
      j->dirty_ = true;
    }
  world_->DestroyBody(rb.body_);
  rb.body_ = nullptr;
}

void PhysicsWorld2D::Add(Collider2D& c) {
  if (std::find(colliders_.begin(), colliders_.end(), &c) != colliders_.end()) return;
  colliders_.push_back(&c);
  c.dirty_ = true;
  c.world_ = this;
  c.seq_ = next_seq_++;
  c.queued_ = false;
  c.Watch(c.transform());
  sync_all_ = true;
}

void PhysicsWorld2D::Remove(Collider2D& c) {
  auto it = std::find(colliders_.begin(), colliders_.end(), &c);
  if (it == colliders_.end()) return;
  DestroyFixtures(c);
  colliders_.erase(it);
  c.Unwatch();
  c.world_ = nullptr;
  sync_all_ = true;
  std::erase_if(entered_, [&](const Enter& e) { return e.a.TryGet() == &c || e.b.TryGet() == &c; });
}

void PhysicsWorld2D::Forget(const Collider2D& c) {
  std::erase_if(ignored_, [&](const Pair& p) { return p.first == &c || p.second == &c; });
  std::erase_if(touching_,
                [&](const auto& kv) { return kv.first.first == &c || kv.first.second == &c; });
}

void PhysicsWorld2D::Add(HingeJoint2D& j) {
  if (std::find(joints_.begin(), joints_.end(), &j) != joints_.end()) return;
  joints_.push_back(&j);
  j.dirty_ = true;
  sync_all_ = true;
}

void PhysicsWorld2D::Remove(HingeJoint2D& j) {
  auto it = std::find(joints_.begin(), joints_.end(), &j);
  if (it == joints_.end()) return;
  DestroyJoint(j);
  joints_.erase(it);
  sync_all_ = true;
}

// ---- keeping the library's world in line

void PhysicsWorld2D::CreateBody(Rigidbody2D& rb) {
  const Transform& t = rb.transform();
  const Vector3 p = t.position();
  b2BodyDef def;
  def.type = LibraryType(rb);
  def.position = {p.x, p.y};
  def.angle = AngleOf(t.rotation());
  if (!Usable(Vector2{p.x, p.y}) || !Usable(def.angle)) {
    ReportUnusable(rb, "a body's place", {p.x, p.y});
    def.position = {0, 0};
    def.angle = 0;
    unusable_pose_.insert(&rb);
  }
  rb.body_ = world_->CreateBody(&def);
  rb.synced_position_ = rb.pose_position_ = V2(def.position);
  rb.synced_angle_ = rb.pose_angle_ = def.angle;
  rb.dirty_ = true;
}

void PhysicsWorld2D::ApplySettings(Rigidbody2D& rb) {
  b2Body& b = *rb.body_;
  const b2BodyType type = LibraryType(rb);
  if (b.GetType() != type) b.SetType(type);
  const auto c = rb.constraints();
  b.SetFixedRotation(HasFlag(c, RigidbodyConstraints2D::FreezeRotation));
  b.SetGravityScale(rb.gravityScale());
  b.SetLinearDamping(std::max(0.f, rb.linearDrag()));
  b.SetAngularDamping(std::max(0.f, rb.angularDrag()));
  if (type == b2_kinematicBody && rb.bodyType() == RigidbodyType2D::Dynamic) {
    b.SetLinearVelocity({0, 0});
    b.SetAngularVelocity(0);
  } else {
    Vector2 v = rb.pending_velocity_;
    if (HasFlag(c, RigidbodyConstraints2D::FreezePositionX)) v.x = 0;
    if (HasFlag(c, RigidbodyConstraints2D::FreezePositionY)) v.y = 0;
    if (rb.has_pending_velocity_) {
      if (Usable(v))
        b.SetLinearVelocity(B2(v));
      else
        ReportUnusable(rb, "a velocity", v);
    }
    if (rb.has_pending_angular_velocity_ && !HasFlag(c, RigidbodyConstraints2D::FreezeRotation)) {
      if (Usable(rb.pending_angular_velocity_))
        b.SetAngularVelocity(rb.pending_angular_velocity_ * math::kDeg2Rad);
      else
        ReportUnusable(rb, "an angular velocity", {rb.pending_angular_velocity_, 0});
    }
    if (rb.pending_force_ != Vector2{0, 0} && type == b2_dynamicBody) {
      if (Usable(rb.pending_force_))
        b.ApplyForceToCenter(B2(rb.pending_force_), true);
      else
        ReportUnusable(rb, "a force", rb.pending_force_);
    }
  }
  rb.pending_velocity_ = {0, 0};
  rb.pending_angular_velocity_ = 0;
  rb.has_pending_velocity_ = rb.has_pending_angular_velocity_ = false;
  rb.pending_force_ = {0, 0};
  ApplyMass(rb);
  b.SetAwake(true);
  rb.dirty_ = false;
}

void PhysicsWorld2D::ApplyMass(Rigidbody2D& rb) {
  b2Body& b = *rb.body_;
  if (b.GetType() != b2_dynamicBody) return;
  b.ResetMassData();
  b2MassData md;
  b.GetMassData(&md);
  const float mass = std::max(rb.mass(), 1e-4f);
  const float scale = md.mass > 0 ? mass / md.mass : 1;
  md.mass = mass;
  md.I *= scale;
  b.SetMassData(&md);
}

void PhysicsWorld2D::Sync() {
  if (in_step_) return;
  if (sync_all_)
    SyncAll();
  else
    SyncMoved();
}

void PhysicsWorld2D::SyncAll() {
  moved_bodies_.clear();
  moved_colliders_.clear();
  for (Rigidbody2D* rb : bodies_) {
    rb->queued_ = false;
    if (!rb->body_)
      CreateBody(*rb);
    else
      SyncPose(*rb);
    (void)rb->transform().localToWorldMatrix();  // read, so that its next move is told
  }
  for (Rigidbody2D* rb : bodies_)
    if (rb->dirty_) ApplySettings(*rb);
  std::vector<Rigidbody2D*> reshaped;
  for (Collider2D* c : colliders_) SyncColliderOf(*c, reshaped);
  for (Rigidbody2D* rb : reshaped)
    if (rb->body_ && rb->world_ == this) ApplyMass(*rb);
  // A joint that cannot be made yet waits for a body to be added or changed, which syncs all.
  for (HingeJoint2D* j : joints_)
    if (j->dirty_) SyncJoint(*j);
  sync_all_ = false;
}

void PhysicsWorld2D::SyncMoved() {
  if (moved_bodies_.empty() && moved_colliders_.empty()) return;
  // In registration order, as a sync of all would meet them: the library's results depend on
  // the order bodies are moved and fixtures made.
  auto bodies = std::move(moved_bodies_);
  auto colliders = std::move(moved_colliders_);
  moved_bodies_.clear();
  moved_colliders_.clear();
  auto earlier = [](const auto* a, const auto* b) { return a->seq_ < b->seq_; };
  std::sort(bodies.begin(), bodies.end(), earlier);
  std::sort(colliders.begin(), colliders.end(), earlier);
  for (Rigidbody2D* rb : bodies) {
    rb->queued_ = false;
    SyncPose(*rb);
    (void)rb->transform().localToWorldMatrix();
  }
  std::vector<Rigidbody2D*> reshaped;
  for (Collider2D* c : colliders) SyncColliderOf(*c, reshaped);
  for (Rigidbody2D* rb : reshaped)
    if (rb->body_ && rb->world_ == this) ApplyMass(*rb);
}

void PhysicsWorld2D::SyncPose(Rigidbody2D& rb) {
  const Transform& t = rb.transform();
  const Vector3 p = t.position();
  const float angle = AngleOf(t.rotation());
  const Vector2 pos{p.x, p.y};
  // Moved out of reach from code: the body stays where it was, said once until it is back.
  if (!Usable(pos) || !Usable(angle)) {
    if (unusable_pose_.insert(&rb).second) ReportUnusable(rb, "a body's place", pos);
    return;
  }
  unusable_pose_.erase(&rb);
  rb.pose_position_ = pos;
  rb.pose_angle_ = angle;
  const Vector2 d = pos - rb.synced_position_;
  if (std::abs(d.x) > 1e-4f * (1 + std::abs(pos.x)) ||
      std::abs(d.y) > 1e-4f * (1 + std::abs(pos.y)) ||
      std::abs(AngleDifference(angle, rb.synced_angle_)) > 1e-4f) {
    // Moved from code: the body jumps there and keeps its velocity.
    rb.body_->SetTransform(B2(pos), angle);
    rb.body_->SetAwake(true);
    rb.synced_position_ = pos;
    rb.synced_angle_ = angle;
  }
}

void PhysicsWorld2D::SyncColliderOf(Collider2D& c, std::vector<Rigidbody2D*>& reshaped) {
  c.queued_ = false;
  Rigidbody2D* before = c.body_;
  const size_t fixtures = c.fixtures_.size();
  SyncCollider(c);
  (void)c.transform().localToWorldMatrix();
  if (c.body_ != before || c.fixtures_.size() != fixtures || c.dirty_) {
    if (before) reshaped.push_back(before);
    if (c.body_) reshaped.push_back(c.body_);
  }
  c.dirty_ = false;
}

void PhysicsWorld2D::SyncCollider(Collider2D& c) {
  // The nearest body at or above the collider's object.
  // A body on the collider's own object stays the nearest while it is registered (removing it
  // clears the collider's link), so only colliders below their body look upwards every time.
  Rigidbody2D* rb = nullptr;
  if (c.body_ && &c.body_->gameObject() == &c.gameObject()) {
    rb = c.body_;
  } else {
    for (const SceneObject* o = &c.gameObject(); o; o = o->parent())
      if (auto it = body_of_object_.find(o); it != body_of_object_.end()) {
        rb = it->second;
        break;
      }
  }
  // Object space to the host's space, as a 2 × 3 affine map of (x, y, 0).
  float m[6];
  const Transform& t = c.transform();
  const Quaternion q = t.localRotation();
  if (rb && &rb->gameObject() == &c.gameObject() && !c.gameObject().parent() &&
      std::abs(q.x) < 1e-6f && std::abs(q.y) < 1e-6f) {
    // The common case, a root object turning about z that carries its own body: only its
    // scale lies between the two, and the per-step check stays cheap.
    const Vector3 s = t.localScale();
    const float own[6] = {s.x, 0, 0, s.y, 0, 0};
    std::copy(own, own + 6, m);
  } else {
    const Matrix4 w = t.localToWorldMatrix();
    const float world[6] = {w[0].x, w[0].y, w[1].x, w[1].y, w[3].x, w[3].y};
    std::copy(world, world + 6, m);
    if (rb) {
      // The body's pose as its transform has it now, so that rounding between the library's
      // angle and the transform's never reads as the collider having moved.
      const float cs = std::cos(-rb->pose_angle_), sn = std::sin(-rb->pose_angle_);
      const Vector2 o = rb->pose_position_;
      auto rot = [&](float x, float y, float* out) {
        out[0] = cs * x - sn * y;
        out[1] = sn * x + cs * y;
      };
      rot(world[0], world[1], m);
      rot(world[2], world[3], m + 2);
      rot(world[4] - o.x, world[5] - o.y, m + 4);
    }
  }
  b2Body* host = rb ? rb->body_ : ground_;
  const bool moved = Differs(m, c.placement_);
  if (!c.dirty_ && host == c.host_ && rb == c.body_ && !moved) return;
  DestroyFixtures(c);
  c.body_ = rb;
  c.host_ = host;
  std::copy(m, m + 6, c.placement_);
  BuildFixtures(c);
  c.dirty_ = true;  // tells Sync the host's mass changed
}

void PhysicsWorld2D::BuildFixtures(Collider2D& c) {
  const float* m = c.placement_;
  bool skipped = false;
  for (const auto& piece : c.Pieces()) {
    std::vector<Vector2> pts;
    pts.reserve(piece.size());
    for (Vector2 p : piece)
      pts.push_back({m[0] * p.x + m[2] * p.y + m[4], m[1] * p.x + m[3] * p.y + m[5]});
    if (!std::all_of(pts.begin(), pts.end(), [](Vector2 q) { return Usable(q); })) {
      skipped = true;
      continue;
    }
    // The library welds points closer than half a slop and needs real area; check with margin
    // so that it never meets a polygon it would refuse.
    const auto hull = StrictHull(pts, b2_linearSlop, 4 * b2_linearSlop * b2_linearSlop);
    if (hull.size() < 3 || hull.size() > static_cast<size_t>(b2_maxPolygonVertices)) {
      skipped = true;
      continue;
    }
    b2Vec2 v[b2_maxPolygonVertices];
    for (size_t i = 0; i < hull.size(); ++i) v[i] = B2(hull[i]);
    b2PolygonShape shape;
    shape.Set(v, static_cast<int32>(hull.size()));
    b2FixtureDef def;
    def.shape = &shape;
    def.density = 1;
    def.friction = 0.4f;
    def.restitution = 0;
    def.isSensor = c.isTrigger();
    def.userData.pointer = reinterpret_cast<uintptr_t>(&c);
    c.fixtures_.push_back(c.host_->CreateFixture(&def));
  }
  if (skipped)
    Log::Warning(c.gameObject().path() +
                     ": collider pieces too small to simulate at this scale were left out",
                 &c);
}

void PhysicsWorld2D::DestroyFixtures(Collider2D& c) {
  for (b2Fixture* f : c.fixtures_) c.host_->DestroyFixture(f);
  c.fixtures_.clear();
}

void PhysicsWorld2D::SyncJoint(HingeJoint2D& j) {
  DestroyJoint(j);
  Rigidbody2D* own = nullptr;
  if (auto it = body_of_object_.find(&j.gameObject()); it != body_of_object_.end())
    own = it->second;
  Rigidbody2D* other = j.connectedBody();
  if (other && std::find(bodies_.begin(), bodies_.end(), other) == bodies_.end()) other = nullptr;
  if (!own || !other || own == other || !own->body_ || !other->body_) return;  // stays dirty
  if (!Usable(j.anchor()) || !Usable(j.connectedAnchor())) {
    ReportUnusable(j, "a joint anchor", Usable(j.anchor()) ? j.connectedAnchor() : j.anchor());
    j.dirty_ = false;
    return;
  }
  b2RevoluteJointDef def;
  def.bodyA = own->body_;
  def.bodyB = other->body_;
  def.localAnchorA = B2(j.anchor());
  def.localAnchorB = B2(j.connectedAnchor());
  def.referenceAngle = other->body_->GetAngle() - own->body_->GetAngle();
  def.collideConnected = false;
  j.joint_ = world_->CreateJoint(&def);
  j.dirty_ = false;
}

void PhysicsWorld2D::DestroyJoint(HingeJoint2D& j) {
  if (j.joint_) world_->DestroyJoint(j.joint_);
  j.joint_ = nullptr;
}

// ---- the fixed step

void PhysicsWorld2D::Step(float dt) {
  Sync();
  BeforeStep();
  in_step_ = true;
  world_->Step(dt, 8, 3);
  in_step_ = false;
  for (const Pair& p : ended_)
    if (auto it = touching_.find(p); it != touching_.end() && it->second.count == 0)
      touching_.erase(it);
  ended_.clear();
  AfterStep();
  Deliver();
}

void PhysicsWorld2D::BeforeStep() {
  for (Rigidbody2D* rb : bodies_) {
    b2Body* b = rb->body_;
    if (!b || b->GetType() != b2_dynamicBody) continue;
    const auto c = rb->constraints();
    const bool fx = HasFlag(c, RigidbodyConstraints2D::FreezePositionX);
    const bool fy = HasFlag(c, RigidbodyConstraints2D::FreezePositionY);
    if (!fx && !fy) continue;  // setting a velocity would also keep the body from sleeping
    b2Vec2 v = b->GetLinearVelocity();
    if (fx) v.x = 0;
    if (fy) v.y = 0;
    b->SetLinearVelocity(v);
  }
}

void PhysicsWorld2D::AfterStep() {
  for (Rigidbody2D* rb : bodies_) {
    b2Body* b = rb->body_;
    if (!b || b->GetType() == b2_staticBody || !b->IsAwake()) continue;
    b2Vec2 p = b->GetPosition();
    const auto c = rb->constraints();
    const bool fx = HasFlag(c, RigidbodyConstraints2D::FreezePositionX);
    const bool fy = HasFlag(c, RigidbodyConstraints2D::FreezePositionY);
    if (b->GetType() == b2_dynamicBody && (fx || fy)) {
      // A frozen axis keeps its coordinate, whatever contacts did during the step.
      b2Vec2 v = b->GetLinearVelocity();
      if (fx) p.x = rb->synced_position_.x, v.x = 0;
      if (fy) p.y = rb->synced_position_.y, v.y = 0;
      b->SetTransform(p, b->GetAngle());
      b->SetLinearVelocity(v);
    }
    const Vector2 pos = V2(p);
    const float angle = b->GetAngle();
    const float turn = angle - rb->synced_angle_;
    if (pos == rb->synced_position_ && turn == 0) continue;
    Transform& t = rb->transform();
    const Vector3 old = t.position();
    if (turn != 0) {
      const Quaternion q = t.rotation();
      // Written whole when the object only turns about z, so that rounding never accumulates
      // over a long swing; a tilted object keeps its tilt and turns by the step's amount.
      const bool flat = std::abs(q.x) < 1e-6f && std::abs(q.y) < 1e-6f;
      const Quaternion r =
          flat ? math::AngleAxis(AngleDifference(angle, 0) * math::kRad2Deg, {0, 0, 1})
               : math::AngleAxis(turn * math::kRad2Deg, {0, 0, 1}) * q;
      t.SetPositionAndRotation({pos.x, pos.y, old.z}, r);
    } else {
      t.set_position({pos.x, pos.y, old.z});
    }
    rb->synced_position_ = pos;
    rb->synced_angle_ = angle;
  }
}

void PhysicsWorld2D::Deliver() {
  if (entered_.empty()) return;
  auto events = std::move(entered_);
  entered_.clear();
  auto side = [this](Collider2D& self, Collider2D& other, const Enter& e, bool selfIsA) {
    Collision2D col;
    col.collider = &other;
    col.otherCollider = &self;
    col.rigidbody = other.attachedRigidbody();
    col.otherRigidbody = self.attachedRigidbody();
    col.relativeVelocity = selfIsA ? e.velocityB - e.velocityA : e.velocityA - e.velocityB;
    const Vector2 n = selfIsA ? -e.normal : e.normal;
    for (Vector2 p : e.points) col.contacts.push_back({p, n});
    std::vector<SceneObject*> targets{&self.gameObject()};
    if (Rigidbody2D* rb = self.attachedRigidbody(); rb && &rb->gameObject() != &self.gameObject())
      targets.push_back(&rb->gameObject());
    for (SceneObject* o : targets) {
      Ref<SceneObject> alive(o);
      std::vector<Ref<Behaviour>> receivers;
      for (Behaviour* b : o->GetComponents<Behaviour>()) receivers.emplace_back(b);
      for (const Ref<Behaviour>& r : receivers) {
        Behaviour* b = r.TryGet();
        if (!b || !b->gameObject().activeInHierarchy()) continue;
        rt_.Call(*b, "OnCollisionEnter2D", [&] { b->OnCollisionEnter2D(col); });
      }
      if (!alive) continue;
      // A failing subscriber is reported like a failing hook; the step's other events go on.
      try {
        rx::ObjectEvents<Collision2D>::Raise(*o, col);
      } catch (const std::exception& e) {
        Log::Error(o->path() + ": collision-enter subscriber failed: " + e.what(), o);
      }
    }
  };
  for (const Enter& e : events) {
    Collider2D* a = e.a.TryGet();
    Collider2D* b = e.b.TryGet();
    if (!a || !b) continue;
    side(*a, *b, e, true);
    if (e.a && e.b) side(*b, *a, e, false);
  }
}

// ---- contacts and filtering

void PhysicsWorld2D::BeginContact(b2Contact* contact) {
  b2Fixture* fa = contact->GetFixtureA();
  b2Fixture* fb = contact->GetFixtureB();
  if (fa->IsSensor() || fb->IsSensor()) return;
  Collider2D* a = ColliderOf(fa);
  Collider2D* b = ColliderOf(fb);
  Touch& touch = touching_[Key(a, b)];
  const bool continued = touch.endedThisStep;
  touch.endedThisStep = false;
  if (touch.count++ > 0 || continued) return;
  Enter e;
  e.a = a;
  e.b = b;
  b2WorldManifold wm;
  contact->GetWorldManifold(&wm);
  e.normal = V2(wm.normal);
  for (int i = 0; i < contact->GetManifold()->pointCount; ++i) e.points.push_back(V2(wm.points[i]));
  e.velocityA = V2(fa->GetBody()->GetLinearVelocity());
  e.velocityB = V2(fb->GetBody()->GetLinearVelocity());
  entered_.push_back(std::move(e));
}

void PhysicsWorld2D::EndContact(b2Contact* contact) {
  b2Fixture* fa = contact->GetFixtureA();
  b2Fixture* fb = contact->GetFixtureB();
  if (fa->IsSensor() || fb->IsSensor()) return;
  auto it = touching_.find(Key(ColliderOf(fa), ColliderOf(fb)));
  if (it == touching_.end() || --it->second.count > 0) return;
  if (in_step_) {
    it->second.endedThisStep = true;
    ended_.push_back(it->first);
  } else {
    touching_.erase(it);
  }
}

bool PhysicsWorld2D::ShouldCollide(b2Fixture* fa, b2Fixture* fb) {
  const Collider2D* a = ColliderOf(fa);
  const Collider2D* b = ColliderOf(fb);
  if (a == b) return false;
  return ignored_.empty() || !ignored_.count(Key(a, b));
}

void PhysicsWorld2D::SetIgnore(const Collider2D& a, const Collider2D& b, bool ignore) {
  if (&a == &b) return;
  const bool changed =
      ignore ? ignored_.insert(Key(&a, &b)).second : ignored_.erase(Key(&a, &b)) > 0;
  if (!changed) return;
  // Existing contacts of the pair are re-filtered at the next step.
  for (b2Fixture* f : a.fixtures_) f->Refilter();
  for (b2Fixture* f : b.fixtures_) f->Refilter();
}

bool PhysicsWorld2D::IsIgnored(const Collider2D& a, const Collider2D& b) const {
  return ignored_.count(Key(&a, &b)) > 0;
}

// ---- queries

bool PhysicsWorld2D::Qualifies(const Collider2D& c, int layerMask) {
  const int layer = c.gameObject().layer();
  return layer >= 0 && layer < 32 && (layerMask & (1 << layer)) != 0;
}

void PhysicsWorld2D::SortByDepth(std::vector<Collider2D*>& cs) {
  std::vector<std::pair<float, Collider2D*>> keyed;
  keyed.reserve(cs.size());
  for (Collider2D* c : cs) keyed.emplace_back(c->transform().position().z, c);
  std::stable_sort(keyed.begin(), keyed.end(), [](const auto& x, const auto& y) {
    if (x.first != y.first) return x.first < y.first;
    return x.second->instance_id() < y.second->instance_id();
  });
  for (size_t i = 0; i < cs.size(); ++i) cs[i] = keyed[i].second;
}

std::vector<Collider2D*> PhysicsWorld2D::OverlapPointAll(Vector2 point, int layerMask) {
  Sync();
  if (!Usable(point)) return {};
  struct Query : b2QueryCallback {
    b2Vec2 p;
    std::vector<Collider2D*> found;
    bool ReportFixture(b2Fixture* f) override {
      Collider2D* c = ColliderOf(f);
      if (f->TestPoint(p) && std::find(found.begin(), found.end(), c) == found.end())
        found.push_back(c);
      return true;
    }
  } q;
  q.p = B2(point);
  b2AABB box;
  box.lowerBound = {point.x - 1e-4f, point.y - 1e-4f};
  box.upperBound = {point.x + 1e-4f, point.y + 1e-4f};
  world_->QueryAABB(&q, box);
  std::erase_if(q.found, [&](Collider2D* c) { return !Qualifies(*c, layerMask); });
  SortByDepth(q.found);
  return q.found;
}

std::vector<RaycastHit2D> PhysicsWorld2D::RaycastAll(Vector2 origin, Vector2 direction,
                                                     float distance, int layerMask) {
  std::vector<Collider2D*> inside = OverlapPointAll(origin, layerMask);  // syncs
  std::vector<RaycastHit2D> hits;
  for (Collider2D* c : inside) {
    RaycastHit2D h;
    h.collider = c;
    h.rigidbody = c->attachedRigidbody();
    h.point = origin;
    hits.push_back(h);
  }
  const float len = glm::length(direction);
  if (len > 0 && std::isfinite(len) && !(distance <= 0) && Usable(origin)) {
    const Vector2 dir = direction / len;
    // An unlimited ray ends just past everything in the world.
    float reach = distance;
    if (!std::isfinite(reach)) {
      float far = 0;
      for (b2Body* b = world_->GetBodyList(); b; b = b->GetNext())
        for (b2Fixture* f = b->GetFixtureList(); f; f = f->GetNext()) {
          const b2AABB& box = f->GetAABB(0);
          for (Vector2 corner :
               {V2(box.lowerBound), V2(box.upperBound), Vector2{box.lowerBound.x, box.upperBound.y},
                Vector2{box.upperBound.x, box.lowerBound.y}})
            far = std::max(far, glm::length(corner - origin));
        }
      reach = far + 1;
    }
    struct Cast : b2RayCastCallback {
      std::vector<std::pair<Collider2D*, RaycastHit2D>> best;
      float ReportFixture(b2Fixture* f, const b2Vec2& p, const b2Vec2& n, float fraction) override {
        Collider2D* c = ColliderOf(f);
        for (auto& [col, h] : best)
          if (col == c) {
            if (fraction < h.fraction) h.fraction = fraction, h.point = V2(p), h.normal = V2(n);
            return 1;
          }
        RaycastHit2D h;
        h.collider = c;
        h.point = V2(p);
        h.normal = V2(n);
        h.fraction = fraction;
        best.emplace_back(c, h);
        return 1;  // every collider on the ray, not only the nearest
      }
    } cast;
    world_->RayCast(&cast, B2(origin), B2(origin + dir * std::min(reach, kMaxCoordinate)));
    std::vector<Collider2D*> crossed;
    for (auto& [c, h] : cast.best) {
      if (!Qualifies(*c, layerMask)) continue;
      if (std::find(inside.begin(), inside.end(), c) != inside.end()) continue;
      crossed.push_back(c);
    }
    for (auto& [c, h] : cast.best) {
      if (std::find(crossed.begin(), crossed.end(), c) == crossed.end()) continue;
      h.rigidbody = c->attachedRigidbody();
      h.distance = h.fraction * reach;
      h.fraction = std::isfinite(distance) ? h.distance / distance : 0;
      hits.push_back(h);
    }
  }
  std::vector<Collider2D*> order;
  for (const auto& h : hits) order.push_back(h.collider);
  SortByDepth(order);
  std::vector<RaycastHit2D> sorted;
  for (Collider2D* c : order)
    for (const auto& h : hits)
      if (h.collider == c) sorted.push_back(h);
  return sorted;
}

}  // namespace engine::detail
