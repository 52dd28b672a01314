// Cost of one fixed physics step: 200 plates with 8-point outlines (half pinned, half free) and
// 1,000 small bodies piled in a walled box, through our layer (components, transform sync,
// write-back, collision-enter delivery) and as the same bodies stepped by bare Box2D. The ratio
// benchmark steps both in the same loop and reports ours / bare.
//
// That world is dominated by contacts between root bodies, so it hides what the game's own stages
// cost: deep hierarchies of pieces and plates whose placement must be followed. The in-game ratio
// loads a stage, copies its library world body for body into a bare one and steps both.

#include <benchmark/benchmark.h>
#include <box2d/box2d.h>

#include <chrono>
#include <cmath>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/core/runtime.h"
#include "engine/core/scene_object.h"
#include "engine/physics2d/detail/world.h"
#include "engine/physics2d/physics2d.h"
#include "tests/common/game_rig.h"

using namespace engine;

namespace {

constexpr int kPlates = 200;
constexpr int kSmall = 1000;
constexpr int kWarmUpSteps = 300;

std::vector<Vector2> Octagon(float r) {
  std::vector<Vector2> p;
  for (int i = 0; i < 8; ++i) {
    const float a = 6.2831853f * static_cast<float>(i) / 8 + 0.3f;
    p.push_back({r * std::cos(a), r * std::sin(a)});
  }
  return p;
}

std::vector<Vector2> Box(float hx, float hy) {
  return {{-hx, -hy}, {hx, -hy}, {hx, hy}, {-hx, hy}};
}

// The stress stage, described once for both worlds.
struct Stage {
  struct Body {
    Vector2 position;
    std::vector<Vector2> outline;
    bool pinned;
  };
  std::vector<Body> plates, small;
  std::vector<std::pair<Vector2, Vector2>> walls;  // centre, half size

  Stage() {
    walls = {{{0, -1}, {42, 1}}, {{-41, 30}, {1, 31}}, {{41, 30}, {1, 31}}};
    for (int i = 0; i < kPlates; ++i)
      plates.push_back({{-38 + 4 * static_cast<float>(i % 20), 6 + 4 * static_cast<float>(i / 20)},
                        Octagon(1.2f),
                        i % 2 == 0});
    for (int i = 0; i < kSmall; ++i)
      small.push_back(
          {{-39 + 0.78f * static_cast<float>(i % 100), 48 + 0.6f * static_cast<float>(i / 100)},
           Box(0.15f, 0.15f),
           false});
  }
};

const Stage& TheStage() {
  static const Stage s;
  return s;
}

// Our layer: plates carry the body on their root and the outline on a child, as in the game.
struct Ours {
  Runtime rt;
  Ours() {
    const Stage& s = TheStage();
    for (const auto& [c, h] : s.walls) {
      SceneObject& o = CreateObject("Wall");
      o.transform().set_position({c.x, c.y, 0});
      o.AddComponent<PolygonCollider2D>().set_points(Box(h.x, h.y));
    }
    int n = 0;
    for (const auto& p : s.plates) {
      SceneObject& o = CreateObject("Plate" + std::to_string(n++));
      o.transform().set_position({p.position.x, p.position.y, 1});
      auto& rb = o.AddComponent<Rigidbody2D>();
      if (p.pinned) rb.set_constraints(RigidbodyConstraints2D::FreezeAll);
      SceneObject& outline = CreateObject("Outline", &o.transform());
      outline.AddComponent<PolygonCollider2D>().set_points(p.outline);
    }
    for (const auto& b : s.small) {
      SceneObject& o = CreateObject("Small");
      o.transform().set_position({b.position.x, b.position.y, 0});
      o.AddComponent<Rigidbody2D>();
      o.AddComponent<PolygonCollider2D>().set_points(b.outline);
    }
    // A steady load: nothing falls asleep, in either world.
    detail::PhysicsWorld2D::Get().world().SetAllowSleeping(false);
    for (int i = 0; i < kWarmUpSteps; ++i) Step();
  }
  void Step() { rt.Step(Time::fixedDeltaTime()); }
};

// The same bodies straight on the library, with the same settings our layer gives them.
struct Bare {
  std::unique_ptr<b2World> world = std::make_unique<b2World>(b2Vec2(0, -9.81f));
  static void Shape(b2Body* body, const std::vector<Vector2>& pts) {
    std::vector<b2Vec2> v;
    for (Vector2 p : pts) v.push_back({p.x, p.y});
    b2PolygonShape shape;
    shape.Set(v.data(), static_cast<int32>(v.size()));
    b2FixtureDef def;
    def.shape = &shape;
    def.density = 1;
    def.friction = 0.4f;
    body->CreateFixture(&def);
  }
  static void UnitMass(b2Body* body) {
    b2MassData md;
    body->GetMassData(&md);
    md.I *= 1 / md.mass;
    md.mass = 1;
    body->SetMassData(&md);
  }
  Bare() {
    const Stage& s = TheStage();
    // Like our layer: one static body at the origin carries every collider without a body.
    b2BodyDef groundDef;
    b2Body* ground = world->CreateBody(&groundDef);
    for (const auto& [c, h] : s.walls) {
      std::vector<Vector2> pts = Box(h.x, h.y);
      for (Vector2& p : pts) p += c;
      Shape(ground, pts);
    }
    auto add = [&](const Stage::Body& b) {
      b2BodyDef def;
      def.type = b.pinned ? b2_kinematicBody : b2_dynamicBody;
      def.position = {b.position.x, b.position.y};
      def.angularDamping = 0.05f;
      b2Body* body = world->CreateBody(&def);
      Shape(body, b.outline);
      if (!b.pinned) UnitMass(body);
    };
    for (const auto& p : s.plates) add(p);
    for (const auto& b : s.small) add(b);
    world->SetAllowSleeping(false);
    for (int i = 0; i < kWarmUpSteps; ++i) Step();
  }
  void Step() { world->Step(Time::fixedDeltaTime(), 8, 3); }
};

void BM_FixedStepOurLayer(benchmark::State& state) {
  Ours ours;
  for (auto _ : state) ours.Step();
  state.counters["contacts"] =
      static_cast<double>(detail::PhysicsWorld2D::Get().world().GetContactCount());
}
BENCHMARK(BM_FixedStepOurLayer)->Unit(benchmark::kMicrosecond);

void BM_FixedStepBareBox2D(benchmark::State& state) {
  Bare bare;
  for (auto _ : state) bare.Step();
  state.counters["contacts"] = static_cast<double>(bare.world->GetContactCount());
}
BENCHMARK(BM_FixedStepBareBox2D)->Unit(benchmark::kMicrosecond);

// Steps our world and the bare one alternately in one loop: the reported (manual) time is ours,
// the counters both means and their ratio.
template <class Ours, class Bare>
void StepAlternately(benchmark::State& state, Ours ours, Bare bare) {
  using Clock = std::chrono::steady_clock;
  double oursSeconds = 0, bareSeconds = 0;
  for (auto _ : state) {
    const auto t0 = Clock::now();
    ours();
    const auto t1 = Clock::now();
    bare();
    const auto t2 = Clock::now();
    const double a = std::chrono::duration<double>(t1 - t0).count();
    oursSeconds += a;
    bareSeconds += std::chrono::duration<double>(t2 - t1).count();
    state.SetIterationTime(a);
  }
  state.counters["ours_us"] = oursSeconds / static_cast<double>(state.iterations()) * 1e6;
  state.counters["bare_us"] = bareSeconds / static_cast<double>(state.iterations()) * 1e6;
  state.counters["ratio"] = oursSeconds / bareSeconds;
}

// Both worlds stepped alternately in one loop; the reported time is ours, the counter the ratio.
void BM_FixedStepRatio(benchmark::State& state) {
  Ours ours;
  Bare bare;
  StepAlternately(
      state, [&] { ours.Step(); }, [&] { bare.Step(); });
  // Equal counts after the same steps show that both worlds simulate the same thing.
  state.counters["contacts_ours"] =
      static_cast<double>(detail::PhysicsWorld2D::Get().world().GetContactCount());
  state.counters["contacts_bare"] = static_cast<double>(bare.world->GetContactCount());
}
BENCHMARK(BM_FixedStepRatio)->UseManualTime()->Unit(benchmark::kMicrosecond);

// A copy of a library world, body for body: the same shapes, masses, velocities, joints and
// sleep states, without our listener and filter.
std::unique_ptr<b2World> CopyWorld(b2World& from) {
  auto to = std::make_unique<b2World>(from.GetGravity());
  to->SetAllowSleeping(from.GetAllowSleeping());
  std::unordered_map<const b2Body*, b2Body*> copies;
  for (b2Body* b = from.GetBodyList(); b; b = b->GetNext()) {
    b2BodyDef def;
    def.type = b->GetType();
    def.position = b->GetPosition();
    def.angle = b->GetAngle();
    def.linearVelocity = b->GetLinearVelocity();
    def.angularVelocity = b->GetAngularVelocity();
    def.linearDamping = b->GetLinearDamping();
    def.angularDamping = b->GetAngularDamping();
    def.allowSleep = b->IsSleepingAllowed();
    def.awake = b->IsAwake();
    def.fixedRotation = b->IsFixedRotation();
    def.bullet = b->IsBullet();
    def.enabled = b->IsEnabled();
    def.gravityScale = b->GetGravityScale();
    b2Body* c = to->CreateBody(&def);
    for (b2Fixture* f = b->GetFixtureList(); f; f = f->GetNext()) {
      b2FixtureDef fd;
      fd.shape = f->GetShape();
      fd.density = f->GetDensity();
      fd.friction = f->GetFriction();
      fd.restitution = f->GetRestitution();
      fd.isSensor = f->IsSensor();
      fd.filter = f->GetFilterData();
      c->CreateFixture(&fd);
    }
    if (def.type == b2_dynamicBody) {
      b2MassData md;
      b->GetMassData(&md);
      c->SetMassData(&md);
    }
    c->SetAwake(b->IsAwake());
    copies.emplace(b, c);
  }
  for (b2Joint* j = from.GetJointList(); j; j = j->GetNext()) {
    if (j->GetType() != e_revoluteJoint) continue;  // the only kind the engine makes
    auto* r = static_cast<b2RevoluteJoint*>(j);
    b2RevoluteJointDef def;
    def.bodyA = copies.at(r->GetBodyA());
    def.bodyB = copies.at(r->GetBodyB());
    def.localAnchorA = r->GetLocalAnchorA();
    def.localAnchorB = r->GetLocalAnchorB();
    def.referenceAngle = r->GetReferenceAngle();
    def.collideConnected = r->GetCollideConnected();
    def.enableLimit = r->IsLimitEnabled();
    def.lowerAngle = r->GetLowerLimit();
    def.upperAngle = r->GetUpperLimit();
    def.enableMotor = r->IsMotorEnabled();
    def.motorSpeed = r->GetMotorSpeed();
    def.maxMotorTorque = r->GetMaxMotorTorque();
    to->CreateJoint(&def);
  }
  return to;
}

// A stage started and left to settle for a second, then our step (sync, step, write-back,
// delivery) against the library's step of its copy, alternately in one loop. The reported time is
// ours, the counter the ratio. Argument: plates of a generated stage, 0 for the shipped one.
void BM_InGameStepRatio(benchmark::State& state) {
  torvane_test::InGame game(static_cast<int>(state.range(0)));
  for (int i = 0; i < 60; ++i) game.rt.Step(torvane_test::kFrame);
  auto& world = detail::PhysicsWorld2D::Get();
  world.Sync();
  auto bare = CopyWorld(world.world());
  StepAlternately(
      state, [&] { world.Step(Time::fixedDeltaTime()); },
      [&] { bare->Step(Time::fixedDeltaTime(), 8, 3); });
  state.counters["bodies"] = static_cast<double>(world.world().GetBodyCount());
  state.counters["contacts_ours"] = static_cast<double>(world.world().GetContactCount());
  state.counters["contacts_bare"] = static_cast<double>(bare->GetContactCount());
}
BENCHMARK(BM_InGameStepRatio)
    ->ArgName("plates")
    ->Arg(0)
    ->Arg(200)
    ->UseManualTime()
    ->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
