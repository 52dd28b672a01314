// The 2D world through the components: bodies and their transforms, constraints, the hinge,
// collision-enter events and ignored pairs, queries and their order, concave and bad outlines.

#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <functional>
#include <limits>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "engine/content/content.h"
#include "engine/core/log.h"
#include "engine/core/runtime.h"
#include "engine/core/scene_object.h"
#include "engine/physics2d/physics2d.h"
#include "tests/common/scratch_dir.h"

using namespace engine;

namespace {

std::vector<Vector2> BoxPoints(Vector2 half) {
  return {{-half.x, -half.y}, {half.x, -half.y}, {half.x, half.y}, {-half.x, half.y}};
}

// Records the collision-enter hook of its object.
class Hits : public Behaviour {
 public:
  std::vector<std::string> others;  // other object's name and tag
  void OnCollisionEnter2D(const Collision2D& c) override {
    others.push_back(c.gameObject().name() + ":" + c.tag());
  }
  bool Saw(const std::string& name) const {
    for (const auto& o : others)
      if (o.rfind(name + ":", 0) == 0) return true;
    return false;
  }
};

class PhysicsTest : public ::testing::Test {
 protected:
  // A body with a box collider on the same object (or none for a static collider).
  SceneObject& Box(const std::string& name, Vector3 pos, Vector2 half,
                   RigidbodyType2D type = RigidbodyType2D::Dynamic, bool withBody = true) {
    SceneObject& o = CreateObject(name);
    o.transform().set_position(pos);
    if (withBody) o.AddComponent<Rigidbody2D>().set_bodyType(type);
    o.AddComponent<PolygonCollider2D>().set_points(BoxPoints(half));
    o.AddComponent<Hits>();
    return o;
  }
  void Run(float seconds) {
    for (int i = 0; i < static_cast<int>(std::lround(seconds / 0.02f)); ++i) rt.Step(0.02f);
  }
  static Hits& HitsOf(SceneObject& o) { return *o.GetComponent<Hits>(); }
  Runtime rt;
};

TEST_F(PhysicsTest, DynamicBodyFallsUnderWorldGravityAndItsTransformFollows) {
  SceneObject& b = Box("Ball", {0, 10, 3}, {0.5f, 0.5f});
  EXPECT_EQ(Physics2D::gravity(), Vector2(0, -9.81f));
  Run(1);
  // Free fall for one second (semi-implicit Euler over 50 steps gives slightly more than g/2).
  EXPECT_NEAR(b.transform().position().y, 10 - 0.5f * 9.81f, 0.15f);
  EXPECT_FLOAT_EQ(b.transform().position().z, 3);  // z stays on the transform
  EXPECT_NEAR(b.GetComponent<Rigidbody2D>()->velocity().y, -9.81f, 1e-3f);
}

// Values out of the physics library's reach set from code (a float of 1e39 is infinite): the run
// goes on, the body stays where it was, and the log says so once.
TEST_F(PhysicsTest, ValuesOutOfReachAreNeverHandedToThePhysics) {
  const float inf = std::numeric_limits<float>::infinity();
  struct Case {
    const char* what;
    std::function<void(SceneObject& body, SceneObject& anchor)> spoil;
  };
  const std::vector<Case> cases = {
      {"placed at infinity",
       [&](SceneObject& b, SceneObject&) {
         b.transform().set_position({inf, 0, 0});
       }},
      {"placed at NaN",
       [](SceneObject& b, SceneObject&) {
         b.transform().set_position({std::nanf(""), 0, 0});
       }},
      {"turned by NaN",
       [](SceneObject& b, SceneObject&) {
         b.transform().set_eulerAngles({0, 0, std::nanf("")});
       }},
      {"an infinite velocity",
       [&](SceneObject& b, SceneObject&) {
         b.GetComponent<Rigidbody2D>()->set_velocity({0, -inf});
       }},
      {"an infinite force",
       [&](SceneObject& b, SceneObject&) {
         b.GetComponent<Rigidbody2D>()->AddForce({inf, 0});
       }},
      {"an infinite joint anchor",
       [&](SceneObject& b, SceneObject& a) {
         auto& j = b.AddComponent<HingeJoint2D>();
         j.set_connectedBody(a.GetComponent<Rigidbody2D>());
         j.set_anchor({inf, 0});
       }},
      {"an infinite collider scale",
       [&](SceneObject& b, SceneObject&) {
         b.transform().set_localScale({inf, 1, 1});
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Runtime fresh;
    auto run = [&fresh](int steps) {
      for (int i = 0; i < steps; ++i) fresh.Step(0.02f);
    };
    SceneObject& body = Box("Body", {1, 2, 0}, {0.5f, 0.5f});
    SceneObject& anchor = Box("Anchor", {0, 5, 0}, {0.1f, 0.1f}, RigidbodyType2D::Static);
    run(5);
    LogCapture log;
    c.spoil(body, anchor);
    run(25);  // aborted inside the library before
    EXPECT_TRUE(log.Contains("Body")) << "named in the log";
    EXPECT_LE(log.entries().size(), 2u) << "said once, not every step";
    const Vector2 p = body.GetComponent<Rigidbody2D>()->position();
    EXPECT_TRUE(std::isfinite(p.x) && std::isfinite(p.y));
    EXPECT_EQ(Physics2D::OverlapPoint({inf, 0}), nullptr);
  }
}

TEST_F(PhysicsTest, BodyFollowsItsTransformWhenCodeMovesIt) {
  SceneObject& b = Box("Crate", {0, 0, 0}, {0.5f, 0.5f}, RigidbodyType2D::Kinematic);
  rt.Step(0.02f);
  b.transform().set_position({5, 7, 0});
  b.transform().set_eulerAngles({0, 0, 90});
  // Queries see the new place before any step.
  EXPECT_EQ(Physics2D::OverlapPoint({5, 7}), b.GetComponent<Collider2D>());
  EXPECT_EQ(Physics2D::OverlapPoint({0, 0}), nullptr);
  rt.Step(0.02f);
  auto& rb = *b.GetComponent<Rigidbody2D>();
  EXPECT_NEAR(rb.position().x, 5, 1e-4f);
  EXPECT_NEAR(rb.rotation(), 90, 1e-3f);
  // Stretched along its own y, which now points along world -x.
  EXPECT_EQ(Physics2D::OverlapPoint({6.8f, 7}), nullptr);
  b.transform().set_localScale({1, 4, 1});
  EXPECT_EQ(Physics2D::OverlapPoint({6.8f, 7}), b.GetComponent<Collider2D>());
  EXPECT_EQ(Physics2D::OverlapPoint({5, 7.8f}), nullptr);
}

TEST_F(PhysicsTest, ChildColliderMovesWithTheBodyAboveIt) {
  SceneObject& plate = CreateObject("Plate");
  plate.transform().set_position({0, 5, 0});
  auto& rb = plate.AddComponent<Rigidbody2D>();
  SceneObject& shape = CreateObject("Shape", &plate.transform());
  shape.transform().set_localPosition({2, 0, 0});
  auto& col = shape.AddComponent<PolygonCollider2D>();
  col.set_points(BoxPoints({0.5f, 0.5f}));
  Run(0.5f);
  EXPECT_EQ(col.attachedRigidbody(), &rb);
  const Vector3 p = shape.transform().position();
  EXPECT_LT(p.y, 4.5f);
  EXPECT_EQ(Physics2D::OverlapPoint({p.x, p.y}), &col);
  // Without the body the collider stays in the static world where it is.
  rb.set_enabled(false);
  EXPECT_EQ(col.attachedRigidbody(), nullptr);
  Run(0.5f);
  EXPECT_EQ(shape.transform().position(), p);
  EXPECT_EQ(Physics2D::OverlapPoint({p.x, p.y}), &col);
}

// Only what moved is synced, so every way of moving a collider from code must reach the world:
// an ancestor without a body, a new parent (another body, or none), a scale, and a move between
// two queries of one frame.
TEST_F(PhysicsTest, CollidersFollowEveryKindOfMoveFromCode) {
  SceneObject& board = CreateObject("Board");
  SceneObject& left = CreateObject("Left", &board.transform());
  left.AddComponent<Rigidbody2D>().set_bodyType(RigidbodyType2D::Kinematic);
  SceneObject& right = CreateObject("Right", &board.transform());
  right.transform().set_localPosition({10, 0, 0});
  auto& rightBody = right.AddComponent<Rigidbody2D>();
  rightBody.set_bodyType(RigidbodyType2D::Kinematic);
  SceneObject& piece = CreateObject("Piece", &left.transform());
  piece.transform().set_localPosition({0, 0, -0.1f});
  SceneObject& shape = CreateObject("Shape", &piece.transform());
  auto& col = shape.AddComponent<PolygonCollider2D>();
  col.set_points(BoxPoints({0.5f, 0.5f}));
  rt.Step(0.02f);
  EXPECT_EQ(Physics2D::OverlapPoint({0, 0}), &col);

  board.transform().set_position({0, 3, 0});  // no body of its own
  EXPECT_EQ(Physics2D::OverlapPoint({0, 0}), nullptr);
  EXPECT_EQ(Physics2D::OverlapPoint({0, 3}), &col);

  piece.transform().SetParent(&right.transform(), false);
  EXPECT_EQ(Physics2D::OverlapPoint({10, 3}), &col);
  EXPECT_EQ(Physics2D::OverlapPoint({0, 3}), nullptr);
  rt.Step(0.02f);
  EXPECT_EQ(col.attachedRigidbody(), &rightBody);

  piece.transform().SetParent(nullptr, true);  // the static world, where it is
  EXPECT_EQ(Physics2D::OverlapPoint({10, 3}), &col);
  EXPECT_EQ(col.attachedRigidbody(), nullptr);
  right.transform().set_position({-20, 0, 0});
  EXPECT_EQ(Physics2D::OverlapPoint({10, 3}), &col) << "no longer below the body that moved";

  piece.transform().set_localScale({4, 1, 1});
  EXPECT_EQ(Physics2D::OverlapPoint({11.5f, 3}), &col);
  piece.transform().set_position({-5, -5, 0});
  EXPECT_EQ(Physics2D::OverlapPoint({-5, -5}), &col);
  EXPECT_EQ(Physics2D::OverlapPoint({11.5f, 3}), nullptr);
  // A body that falls writes its transform back; its collider's queries follow it.
  auto& falling = shape.AddComponent<Rigidbody2D>();
  Run(0.5f);
  const Vector3 p = shape.transform().position();
  EXPECT_LT(p.y, -5.5f);
  EXPECT_EQ(falling.position().y, p.y);
  EXPECT_EQ(Physics2D::OverlapPoint({p.x, p.y}), &col);
}

TEST_F(PhysicsTest, FrozenBodiesStayPutUnderGravityAndStillReportCollisions) {
  SceneObject& frozen = Box("Frozen", {0, 0, 0}, {3, 0.5f});
  frozen.set_tag("Plate");
  frozen.GetComponent<Rigidbody2D>()->set_constraints(RigidbodyConstraints2D::FreezeAll);
  SceneObject& onlyX = Box("OnlyX", {10, 0, 0}, {0.5f, 0.5f});
  onlyX.GetComponent<Rigidbody2D>()->set_constraints(RigidbodyConstraints2D::FreezePositionY);
  onlyX.GetComponent<Rigidbody2D>()->set_velocity({2, 0});
  SceneObject& noTurn = Box("NoTurn", {-10, 0, 0}, {0.5f, 0.5f});
  noTurn.GetComponent<Rigidbody2D>()->set_constraints(RigidbodyConstraints2D::FreezeRotation);
  noTurn.GetComponent<Rigidbody2D>()->set_angularVelocity(90);
  SceneObject& faller = Box("Faller", {0, 3, 0}, {0.5f, 0.5f});
  faller.set_tag("Crate");
  Run(2);
  EXPECT_EQ(frozen.transform().position(), Vector3(0, 0, 0));
  EXPECT_NEAR(faller.transform().position().y, 1, 0.05f);       // resting on the frozen plate
  EXPECT_FALSE(faller.GetComponent<Rigidbody2D>()->IsAwake());  // and left to sleep
  EXPECT_EQ(HitsOf(frozen).others, (std::vector<std::string>{"Faller:Crate"}));
  EXPECT_EQ(HitsOf(faller).others, (std::vector<std::string>{"Frozen:Plate"}));
  // A frozen axis holds while the other moves on.
  EXPECT_FLOAT_EQ(onlyX.transform().position().y, 0);
  EXPECT_NEAR(onlyX.transform().position().x, 14, 0.05f);
  EXPECT_EQ(noTurn.transform().rotation(), math::kIdentity);
  EXPECT_LT(noTurn.transform().position().y, -5);  // it still falls
  // Freed, the plate falls.
  frozen.GetComponent<Rigidbody2D>()->set_constraints(RigidbodyConstraints2D::None);
  Run(0.5f);
  EXPECT_LT(frozen.transform().position().y, -0.5f);
}

TEST_F(PhysicsTest, IgnoredPairPassesThroughWhileOtherPairsCollide) {
  SceneObject& floor = Box("Floor", {0, 0, 0}, {10, 0.5f}, RigidbodyType2D::Static);
  SceneObject& ghost = Box("Ghost", {-3, 2, 0}, {0.5f, 0.5f});
  SceneObject& solid = Box("Solid", {3, 2, 0}, {0.5f, 0.5f});
  auto& floorCol = *floor.GetComponent<Collider2D>();
  auto& ghostCol = *ghost.GetComponent<Collider2D>();
  Physics2D::IgnoreCollision(ghostCol, floorCol);
  EXPECT_TRUE(Physics2D::GetIgnoreCollision(floorCol, ghostCol));
  // The pair holds even while one of them is switched off and on again.
  ghostCol.set_enabled(false);
  ghostCol.set_enabled(true);
  Run(1.5f);
  EXPECT_LT(ghost.transform().position().y, -2);
  EXPECT_NEAR(solid.transform().position().y, 1, 0.05f);
  EXPECT_FALSE(HitsOf(ghost).Saw("Floor"));
  EXPECT_TRUE(HitsOf(solid).Saw("Floor"));
  EXPECT_FALSE(HitsOf(floor).Saw("Ghost"));
  // Undone: a touching pair collides again.
  Physics2D::IgnoreCollision(ghostCol, floorCol, false);
  EXPECT_FALSE(Physics2D::GetIgnoreCollision(floorCol, ghostCol));
  ghost.transform().set_position({-3, 1.5f, 0});
  ghost.GetComponent<Rigidbody2D>()->set_velocity({0, 0});
  Run(1);
  EXPECT_NEAR(ghost.transform().position().y, 1, 0.05f);
  EXPECT_TRUE(HitsOf(ghost).Saw("Floor"));
}

TEST_F(PhysicsTest, TriggersAreFoundByQueriesButNeitherPushNorArePushed) {
  SceneObject& floor = Box("Floor", {0, 0, 0}, {10, 0.5f}, RigidbodyType2D::Static);
  floor.GetComponent<Collider2D>()->set_isTrigger(true);
  SceneObject& ball = Box("Ball", {0, 2, 0}, {0.5f, 0.5f});
  // A falling trigger over a solid floor passes through it too.
  Box("Solid", {30, 0, 0}, {10, 0.5f}, RigidbodyType2D::Static);
  SceneObject& sensor = Box("Sensor", {30, 2, 0}, {0.5f, 0.5f});
  sensor.GetComponent<Collider2D>()->set_isTrigger(true);
  EXPECT_EQ(Physics2D::OverlapPoint({5, 0}), floor.GetComponent<Collider2D>());
  Run(1.5f);
  EXPECT_LT(ball.transform().position().y, -2) << "fell through the trigger floor";
  EXPECT_LT(sensor.transform().position().y, -2) << "the trigger fell through the solid floor";
  EXPECT_TRUE(HitsOf(ball).others.empty());
  EXPECT_TRUE(HitsOf(floor).others.empty());
  EXPECT_TRUE(HitsOf(sensor).others.empty());
}

TEST_F(PhysicsTest, IgnoringAPairAlreadyInContactSeparatesIt) {
  SceneObject& floor = Box("Floor", {0, 0, 0}, {10, 0.5f}, RigidbodyType2D::Static);
  SceneObject& crate = Box("Crate", {0, 1.2f, 0}, {0.5f, 0.5f});
  Run(1);
  ASSERT_NEAR(crate.transform().position().y, 1, 0.05f);
  Physics2D::IgnoreCollision(*floor.GetComponent<Collider2D>(), *crate.GetComponent<Collider2D>());
  Run(1);
  EXPECT_LT(crate.transform().position().y, -1);
}

TEST_F(PhysicsTest, HingedPlateSwingsAndComesToRestBelowTheAnchorPoint) {
  // A plate whose outline sits on a child, pinned until its last anchor takes it.
  SceneObject& plate = CreateObject("Plate");
  plate.transform().set_position({0, 0, 1});
  auto& rb = plate.AddComponent<Rigidbody2D>();
  rb.set_constraints(RigidbodyConstraints2D::FreezeAll);
  rb.set_linearDrag(3);
  SceneObject& outline = CreateObject("Outline", &plate.transform());
  outline.AddComponent<PolygonCollider2D>().set_points(BoxPoints({2, 1}));
  auto& hinge = plate.AddComponent<HingeJoint2D>();
  SceneObject& anchor = CreateObject("Anchor");
  auto& anchorBody = anchor.AddComponent<Rigidbody2D>();
  anchorBody.set_bodyType(RigidbodyType2D::Kinematic);
  Run(0.5f);
  EXPECT_EQ(plate.transform().position(), Vector3(0, 0, 1));

  const Vector2 point{1.5f, 0.5f};
  anchor.transform().set_position({point.x, point.y, 0});
  rb.set_constraints(RigidbodyConstraints2D::None);
  hinge.set_connectedBody(&anchorBody);
  EXPECT_NEAR(hinge.anchor().x, 1.5f, 1e-5f);
  EXPECT_NEAR(hinge.anchor().y, 0.5f, 1e-5f);
  float lowest = 1;
  float swing = 0;
  for (int i = 0; i < 600; ++i) {
    rt.Step(0.02f);
    const Vector3 c = plate.transform().position();
    lowest = std::min(lowest, c.y);
    swing = std::max(swing, std::abs(rb.angularVelocity()));
  }
  EXPECT_GT(swing, 30);  // it did swing
  // At rest the centre hangs straight below the point, at the anchor's distance from it.
  const Vector3 c = plate.transform().position();
  const float reach = std::hypot(1.5f, 0.5f);
  EXPECT_NEAR(c.x, point.x, 0.02f);
  EXPECT_NEAR(c.y, point.y - reach, 0.02f);
  EXPECT_NEAR(rb.angularVelocity(), 0, 1);
  EXPECT_NEAR(glm::length(hinge.WorldAnchor() - point), 0, 0.02f);
  EXPECT_FLOAT_EQ(c.z, 1);
  // Disconnected and switched off, it falls away.
  hinge.set_connectedBody(nullptr);
  hinge.set_enabled(false);
  Run(0.5f);
  EXPECT_LT(plate.transform().position().y, c.y - 0.5f);
}

TEST_F(PhysicsTest, QueriesOrderByDepthThenCreationAndSkipIgnoreRaycast) {
  SceneObject& back = Box("Back", {0, 0, 2}, {2, 2}, RigidbodyType2D::Static);
  SceneObject& firstFront = Box("FirstFront", {0, 0, 0.5f}, {1, 1}, RigidbodyType2D::Kinematic);
  SceneObject& secondFront = Box("SecondFront", {0.5f, 0, 0.5f}, {1, 1}, RigidbodyType2D::Static);
  SceneObject& hidden = Box("Hidden", {0, 0, -5}, {3, 3}, RigidbodyType2D::Static);
  hidden.set_layer(Physics2D::kIgnoreRaycastLayer);
  SceneObject& trigger = Box("Trigger", {0, 0, 1}, {1, 1}, RigidbodyType2D::Kinematic);
  trigger.GetComponent<Collider2D>()->set_isTrigger(true);
  auto col = [](SceneObject& o) { return o.GetComponent<Collider2D>(); };

  EXPECT_EQ(Physics2D::OverlapPointAll({0.2f, 0}),
            (std::vector<Collider2D*>{col(firstFront), col(secondFront), col(trigger), col(back)}));
  EXPECT_EQ(Physics2D::OverlapPoint({0.2f, 0}), col(firstFront));
  EXPECT_EQ(Physics2D::OverlapPoint({1.8f, 1.8f}), col(back));
  EXPECT_EQ(Physics2D::OverlapPoint({1.8f, 1.8f}, Physics2D::kAllLayers), col(hidden));
  EXPECT_EQ(Physics2D::OverlapPoint({5, 5}), nullptr);
  // Edges count as inside.
  EXPECT_EQ(Physics2D::OverlapPoint({-1, 1}), col(firstFront));

  // A zero direction reports what contains the origin, at distance 0, in the same order.
  auto hits = Physics2D::RaycastAll({0.2f, 0}, {0, 0});
  ASSERT_EQ(hits.size(), 4u);
  EXPECT_EQ(hits[0].collider, col(firstFront));
  EXPECT_EQ(hits[3].collider, col(back));
  for (const auto& h : hits) EXPECT_EQ(h.distance, 0);
  EXPECT_FALSE(Physics2D::Raycast({9, 9}, {0, 0}));

  // A ray from outside crosses them all; depth order still decides which comes first.
  auto along = Physics2D::RaycastAll({-10, 0}, {1, 0});
  ASSERT_EQ(along.size(), 4u);
  EXPECT_EQ(along[0].collider, col(firstFront));
  EXPECT_NEAR(along[0].distance, 9, 1e-3f);
  EXPECT_NEAR(along[0].point.x, -1, 1e-3f);
  EXPECT_EQ(along[0].normal, Vector2(-1, 0));
  EXPECT_EQ(along[3].collider, col(back));
  EXPECT_NEAR(along[3].distance, 8, 1e-3f);
  // Limited distance and other directions.
  EXPECT_EQ(Physics2D::RaycastAll({-10, 0}, {1, 0}, 8.5f).size(), 1u);
  EXPECT_FALSE(Physics2D::Raycast({-10, 0}, {-1, 0}));
  const RaycastHit2D down = Physics2D::Raycast({0, 10}, {0, -3});
  EXPECT_EQ(down.collider, col(firstFront));
  EXPECT_NEAR(down.distance, 9, 1e-3f);
}

TEST_F(PhysicsTest, ConcaveOutlineCollidesLikeItsShape) {
  // A static U, 6 wide: a small box dropped above its notch falls into it and rests on the
  // inner floor, below the top of the arms; one dropped on an arm rests on top of it.
  SceneObject& cup = CreateObject("Cup");
  auto& u = cup.AddComponent<PolygonCollider2D>();
  u.set_points({{-3, 0}, {3, 0}, {3, 4}, {2, 4}, {2, 1}, {-2, 1}, {-2, 4}, {-3, 4}});
  EXPECT_GT(u.pieces().size(), 1u);
  EXPECT_EQ(Physics2D::OverlapPoint({0, 2.5f}), nullptr);  // inside the notch: empty
  EXPECT_EQ(Physics2D::OverlapPoint({2.5f, 3.5f}), &u);
  SceneObject& inNotch = Box("InNotch", {0, 6, 0}, {0.5f, 0.5f});
  SceneObject& onArm = Box("OnArm", {2.5f, 6, 0}, {0.4f, 0.4f});
  Run(2);
  EXPECT_NEAR(inNotch.transform().position().y, 1.5f, 0.05f);
  EXPECT_NEAR(onArm.transform().position().y, 4.4f, 0.05f);
  EXPECT_EQ(HitsOf(inNotch).others, (std::vector<std::string>{"Cup:Untagged"}));  // once per pair
}

TEST_F(PhysicsTest, ManyPointAndScaledOutlinesSimulateAndKeepTheirContacts) {
  std::vector<Vector2> disc;
  for (int i = 0; i < 64; ++i) {
    const float a = 6.2831853f * static_cast<float>(i) / 64;
    disc.push_back({std::cos(a), std::sin(a)});
  }
  SceneObject& ground = CreateObject("Ground");
  ground.transform().set_localScale({10, 1, 1});
  ground.AddComponent<PolygonCollider2D>().set_points(BoxPoints({1, 0.5f}));
  SceneObject& wheel = CreateObject("Wheel");
  wheel.transform().set_position({8, 3, 0});
  wheel.AddComponent<Rigidbody2D>();
  wheel.AddComponent<PolygonCollider2D>().set_points(disc);
  Run(2);
  // Rests on the scaled ground (its top at 0.5), which reaches to x = 10.
  EXPECT_NEAR(wheel.transform().position().y, 1.5f, 0.05f);
  // On an axle, its rim kept pressed into the ground, it spins for a long while in the contact
  // it already has: no new enter event, however far it turns.
  auto& body = *wheel.GetComponent<Rigidbody2D>();
  body.set_gravityScale(0);
  wheel.transform().set_position({0, 1.45f, 0});
  SceneObject& axle = CreateObject("Axle");
  axle.transform().set_position({0, 1.45f, 0});
  auto& axleBody = axle.AddComponent<Rigidbody2D>();
  axleBody.set_bodyType(RigidbodyType2D::Static);
  wheel.AddComponent<HingeJoint2D>().set_connectedBody(&axleBody);
  auto& hits = wheel.AddComponent<Hits>();
  float turned = 0;
  for (int i = 0; i < 1500; ++i) {
    body.set_angularVelocity(720);
    rt.Step(0.02f);
    turned += body.angularVelocity() * 0.02f;
  }
  EXPECT_GT(turned, 360 * 20);
  EXPECT_NEAR(wheel.transform().position().x, 0, 0.05f);
  EXPECT_TRUE(hits.others.empty());
  EXPECT_TRUE(wheel.GetComponent<Collider2D>()->IsTouching(*ground.GetComponent<Collider2D>()));
  // A collider squashed to nothing is left out with a warning, never handed to the library.
  LogCapture log;
  SceneObject& flat = Box("Flat", {0, 10, 0}, {1, 1}, RigidbodyType2D::Static, false);
  flat.transform().set_localScale({1, 0, 1});
  rt.Step(0.02f);
  EXPECT_TRUE(log.Contains("too small"));
  EXPECT_EQ(Physics2D::OverlapPoint({0, 10}), nullptr);
}

TEST_F(PhysicsTest, RandomOutlinesAreRefusedOrSimulatedNeverAborted) {
  // Star-shaped outlines with jittered radii, near-repeated and collinear points, at scales from
  // tiny to large; the library aborts on a bad polygon, so surviving the steps is the check.
  std::mt19937 rng(7);
  std::uniform_real_distribution<float> unit(0, 1);
  int accepted = 0;
  for (int i = 0; i < 300; ++i) {
    const int n = 3 + static_cast<int>(unit(rng) * 40);
    std::vector<Vector2> pts;
    for (int k = 0; k < n; ++k) {
      const float a =
          6.2831853f * (static_cast<float>(k) + 0.9f * unit(rng)) / static_cast<float>(n);
      const float r = unit(rng) < 0.1f ? 0.f : 0.2f + unit(rng);
      pts.push_back({r * std::cos(a), r * std::sin(a)});
      if (unit(rng) < 0.1f) pts.push_back(pts.back() + Vector2{1e-6f, 0});
    }
    SceneObject& o = CreateObject("Random");
    const float scale = std::pow(10.f, -3 + 5 * unit(rng));
    o.transform().set_localScale({scale, scale * (0.5f + unit(rng)), 1});
    o.transform().set_position({static_cast<float>(i % 20) * 3, static_cast<float>(i / 20) * 3, 0});
    o.AddComponent<Rigidbody2D>();
    auto& c = o.AddComponent<PolygonCollider2D>();
    try {
      c.set_points(pts);
      ++accepted;
    } catch (const ContentError&) {
    }
  }
  LogCapture quiet;  // the tiniest pieces are reported and left out
  Run(0.2f);
  EXPECT_GT(accepted, 100);
}

TEST_F(PhysicsTest, MassComesFromTheBodyNotTheColliderArea) {
  // Equal masses meeting head-on: the light-looking small box pushes the large one as hard.
  SceneObject& big = Box("Big", {0, 0, 0}, {2, 2});
  SceneObject& small = Box("Small", {-5, 0, 0}, {0.25f, 0.25f});
  for (SceneObject* o : {&big, &small}) o->GetComponent<Rigidbody2D>()->set_gravityScale(0);
  small.GetComponent<Rigidbody2D>()->set_velocity({10, 0});
  Run(1);
  // Momentum is shared by equal masses: the big one leaves at (about) the small one's speed.
  EXPECT_GT(big.GetComponent<Rigidbody2D>()->velocity().x, 4);
  big.GetComponent<Rigidbody2D>()->set_mass(100);
  big.GetComponent<Rigidbody2D>()->set_velocity({0, 0});
  small.transform().set_position({-5, 0, 0});
  small.GetComponent<Rigidbody2D>()->set_velocity({10, 0});
  big.transform().set_position({0, 0, 0});
  Run(1);
  EXPECT_LT(big.GetComponent<Rigidbody2D>()->velocity().x, 0.5f);
}

TEST_F(PhysicsTest, BadOutlineIsAContentErrorFromCodeAndFromContent) {
  SceneObject& o = CreateObject("Bad");
  auto& c = o.AddComponent<PolygonCollider2D>();
  c.set_points(BoxPoints({1, 1}));
  try {
    c.set_points({{0, 0}, {2, 2}, {2, 0}, {0, 2}});
    ADD_FAILURE() << "a crossing outline was accepted";
  } catch (const ContentError& e) {
    EXPECT_NE(std::string(e.what()).find("Bad"), std::string::npos) << e.what();
    EXPECT_NE(std::string(e.what()).find("cross"), std::string::npos) << e.what();
  }
  EXPECT_EQ(c.points().size(), 4u);  // the old outline stays

  const torvane_test::ScratchDir dir;
  auto build = [&dir](const std::string& points) {
    const std::string file = dir / "physics_outline_scene.json";
    std::ofstream(file)
        << R"({"objects": [{"name": "Root", "children": [{"name": "Plate", "components": [
        {"type": "Rigidbody2D", "bodyType": "Kinematic", "constraints": "FreezeAll"},
        {"type": "PolygonCollider2D", "isTrigger": true, "points": )"
        << points << "}]}]}]}";
    auto scene = std::make_unique<Scene>("Test");
    content::BuildScene(*scene, file);
    return scene;
  };
  auto good = build("[[0, 0], [1, 0], [1, 1]]");
  SceneObject* plate = good->Find("Root/Plate");
  ASSERT_NE(plate, nullptr);
  EXPECT_EQ(plate->GetComponent<Rigidbody2D>()->bodyType(), RigidbodyType2D::Kinematic);
  EXPECT_EQ(plate->GetComponent<Rigidbody2D>()->constraints(), RigidbodyConstraints2D::FreezeAll);
  EXPECT_TRUE(plate->GetComponent<PolygonCollider2D>()->isTrigger());
  EXPECT_EQ(plate->GetComponent<PolygonCollider2D>()->points().size(), 3u);
  try {
    build("[[0, 0], [1, 0]]");
    ADD_FAILURE() << "a two-point outline was accepted";
  } catch (const ContentError& e) {
    const std::string what = e.what();
    EXPECT_NE(what.find("physics_outline_scene.json"), std::string::npos) << what;
    EXPECT_NE(what.find("points"), std::string::npos) << what;
    EXPECT_NE(what.find("three"), std::string::npos) << what;
  }
}

TEST_F(PhysicsTest, CollisionEnterReachesBodyObjectAndObservers) {
  SceneObject& floor = Box("Floor", {0, 0, 0}, {10, 0.5f}, RigidbodyType2D::Static);
  floor.set_tag("PlateStop");
  SceneObject& plate = CreateObject("Plate");
  plate.transform().set_position({0, 3, 0});
  plate.AddComponent<Rigidbody2D>();
  auto& onBody = plate.AddComponent<Hits>();
  SceneObject& outline = CreateObject("Outline", &plate.transform());
  outline.AddComponent<PolygonCollider2D>().set_points(BoxPoints({1, 0.5f}));
  auto& onCollider = outline.AddComponent<Hits>();
  std::vector<std::string> seen;
  auto sub = OnCollisionEnter2DAsObservable(*outline.GetComponent<Collider2D>())
                 .Subscribe([&](const Collision2D& c) {
                   seen.push_back(c.tag());
                   EXPECT_EQ(c.otherCollider.TryGet(), outline.GetComponent<Collider2D>());
                   EXPECT_EQ(c.rigidbody.TryGet(), floor.GetComponent<Rigidbody2D>());
                   ASSERT_FALSE(c.contacts.empty());
                   EXPECT_NEAR(c.contacts[0].normal.y, 1, 1e-3f);  // pointing at this side
                   EXPECT_GT(c.relativeVelocity.y, 0);  // the floor's minus the falling plate's
                 });
  Run(1.5f);
  EXPECT_EQ(seen, (std::vector<std::string>{"PlateStop"}));
  EXPECT_EQ(onCollider.others, (std::vector<std::string>{"Floor:PlateStop"}));
  EXPECT_EQ(onBody.others, (std::vector<std::string>{"Floor:PlateStop"}));
  EXPECT_EQ(HitsOf(floor).others, (std::vector<std::string>{"Outline:Untagged"}));
  sub.Dispose();
}

TEST_F(PhysicsTest, FailingReceiversAreLoggedAndTheOtherSideStillHears) {
  SceneObject& floor = Box("Floor", {0, 0, 0}, {10, 0.5f}, RigidbodyType2D::Static);
  SceneObject& crate = Box("Crate", {0, 2, 0}, {0.5f, 0.5f});
  struct Throws : Behaviour {
    void OnCollisionEnter2D(const Collision2D&) override { throw MissingReferenceError("boom"); }
  };
  crate.AddComponent<Throws>();
  auto sub = OnCollisionEnter2DAsObservable(crate).Subscribe(
      [](const Collision2D&) { throw MissingReferenceError("bang"); });
  LogCapture log;
  EXPECT_NO_THROW(Run(1));
  EXPECT_TRUE(log.Contains("boom"));
  EXPECT_TRUE(log.Contains("bang"));
  EXPECT_TRUE(HitsOf(crate).Saw("Floor"));
  EXPECT_TRUE(HitsOf(floor).Saw("Crate"));
  sub.Dispose();
}

TEST_F(PhysicsTest, DestroyedAndDeactivatedObjectsLeaveTheWorld) {
  SceneObject& floor = Box("Floor", {0, 0, 0}, {10, 0.5f}, RigidbodyType2D::Static);
  SceneObject& a = Box("A", {-2, 1, 0}, {0.5f, 0.5f});
  SceneObject& b = Box("B", {2, 1, 0}, {0.5f, 0.5f});
  Physics2D::IgnoreCollision(*a.GetComponent<Collider2D>(), *floor.GetComponent<Collider2D>());
  Run(0.2f);
  Destroy(a);
  b.SetActive(false);
  rt.Step(0.02f);
  EXPECT_EQ(Physics2D::OverlapPoint({-2, 1}), nullptr);
  EXPECT_EQ(Physics2D::OverlapPoint({2, 1}), nullptr);
  b.SetActive(true);
  EXPECT_NE(Physics2D::OverlapPoint({2, 1}), nullptr);
  Run(0.5f);
  EXPECT_NEAR(b.transform().position().y, 1, 0.05f);
}

}  // namespace
