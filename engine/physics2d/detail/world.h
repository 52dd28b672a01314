#pragma once
// The per-runtime 2D world behind the components: owns the library's world, keeps bodies,
// fixtures and joints in line with the components and their objects, runs the fixed step and
// delivers collision-enter events. Internal to the module.

#include <box2d/box2d.h>

#include <map>
#include <memory>
#include <set>
#include <unordered_map>
#include <unordered_set>
#include <utility>
#include <vector>

#include "engine/core/runtime.h"
#include "engine/physics2d/physics2d.h"

namespace engine::detail {

class PhysicsWorld2D : public Service, private b2ContactListener, private b2ContactFilter {
 public:
  PhysicsWorld2D();
  ~PhysicsWorld2D() override;

  static PhysicsWorld2D& Get() { return Runtime::Current().GetService<PhysicsWorld2D>(); }
  static PhysicsWorld2D* Find() {
    return Runtime::HasCurrent() ? Runtime::Current().FindService<PhysicsWorld2D>() : nullptr;
  }

  void Add(Rigidbody2D& rb);
  void Remove(Rigidbody2D& rb);
  void Add(Collider2D& c);
  void Remove(Collider2D& c);
  void Add(HingeJoint2D& j);
  void Remove(HingeJoint2D& j);
  void Forget(const Collider2D& c);  // drops its ignored pairs, when it is freed

  // Brings the library's world in line with the components and their transforms. Only bodies
  // and colliders whose transforms moved are looked at, unless something was added, removed or
  // changed in its settings since the last sync; then all are, in registration order.
  void Sync();
  void SyncAllNext() { sync_all_ = true; }
  void Moved(Rigidbody2D& rb) {
    if (!rb.queued_) rb.queued_ = true, moved_bodies_.push_back(&rb);
  }
  void Moved(Collider2D& c) {
    if (!c.queued_) c.queued_ = true, moved_colliders_.push_back(&c);
  }
  // One fixed step: sync, simulate, write positions back, deliver collision-enter events.
  void Step(float dt);

  b2World& world() { return *world_; }
  void SetIgnore(const Collider2D& a, const Collider2D& b, bool ignore);
  bool IsIgnored(const Collider2D& a, const Collider2D& b) const;
  bool IsTouching(const Collider2D& a, const Collider2D& b) const {
    auto it = touching_.find(Key(&a, &b));
    return it != touching_.end() && it->second.count > 0;
  }

  std::vector<RaycastHit2D> RaycastAll(Vector2 origin, Vector2 direction, float distance,
                                       int layerMask);
  std::vector<Collider2D*> OverlapPointAll(Vector2 point, int layerMask);

  // The collider of a fixture (fixtures carry their collider as user data).
  static Collider2D* ColliderOf(b2Fixture* f) {
    return reinterpret_cast<Collider2D*>(f->GetUserData().pointer);
  }

 private:
  void BeginContact(b2Contact* contact) override;
  void EndContact(b2Contact* contact) override;
  bool ShouldCollide(b2Fixture* a, b2Fixture* b) override;

  void CreateBody(Rigidbody2D& rb);
  void ApplySettings(Rigidbody2D& rb);
  void ApplyMass(Rigidbody2D& rb);
  void SyncAll();
  void SyncMoved();
  void SyncPose(Rigidbody2D& rb);
  // Syncs one collider and notes the bodies whose mass must be worked out again.
  void SyncColliderOf(Collider2D& c, std::vector<Rigidbody2D*>& reshaped);
  void SyncCollider(Collider2D& c);
  void DestroyFixtures(Collider2D& c);
  void BuildFixtures(Collider2D& c);
  void SyncJoint(HingeJoint2D& j);
  void DestroyJoint(HingeJoint2D& j);
  void BeforeStep();
  void AfterStep();
  void Deliver();
  static bool Qualifies(const Collider2D& c, int layerMask);
  static void SortByDepth(std::vector<Collider2D*>& cs);

  using Pair = std::pair<const Collider2D*, const Collider2D*>;
  static Pair Key(const Collider2D* a, const Collider2D* b) {
    return a < b ? Pair{a, b} : Pair{b, a};
  }

  struct Enter {
    Ref<Collider2D> a, b;
    Vector2 normal;  // from a towards b
    std::vector<Vector2> points;
    Vector2 velocityA, velocityB;
  };

  Runtime& rt_;
  Runtime::HookId hook_ = 0;
  std::unique_ptr<b2World> world_;
  b2Body* ground_ = nullptr;
  std::vector<Rigidbody2D*> bodies_;
  std::unordered_map<const SceneObject*, Rigidbody2D*> body_of_object_;
  std::unordered_set<const Rigidbody2D*> unusable_pose_;  // placed out of reach, already said
  std::vector<Collider2D*> colliders_;
  std::vector<HingeJoint2D*> joints_;
  long long next_seq_ = 0;
  bool sync_all_ = true;
  std::vector<Rigidbody2D*> moved_bodies_;  // may name removed ones while sync_all_ is set
  std::vector<Collider2D*> moved_colliders_;
  std::set<Pair> ignored_;
  // Fixture contacts touching, per collider pair. A pair whose last contact ends and another
  // begins within one step (a multi-piece collider rolling from piece to piece) stays in touch.
  struct Touch {
    int count = 0;
    bool endedThisStep = false;
  };
  std::map<Pair, Touch> touching_;
  std::vector<Pair> ended_;  // pairs whose count fell to zero during the current step
  std::vector<Enter> entered_;
  bool in_step_ = false;
};

}  // namespace engine::detail
