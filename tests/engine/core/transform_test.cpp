// Placement under rotated and scaled parents, re-parenting, and Euler conventions.

#include <gtest/gtest.h>

#include "engine/core/log.h"
#include "engine/core/runtime.h"
#include "engine/core/scene_object.h"
#include "tests/common/numeric.h"
#include "tests/common/param_name.h"

using namespace engine;

namespace {

using torvane_test::ExpectNear;

TEST(TransformTest, ChildOfARotatedAndScaledParent) {
  Runtime rt;
  SceneObject& p = CreateObject("parent");
  p.transform().set_localPosition({10, 0, 0});
  p.transform().set_localEulerAngles({0, 0, 90});  // x axis turns to +y
  p.transform().set_localScale({2, 2, 2});
  SceneObject& c = CreateObject("child", &p.transform());
  c.transform().set_localPosition({1, 0, 0});

  // The child's (1,0,0) is doubled to (2,0,0), turned to (0,2,0) and added to the parent's
  // (10,0,0).
  ExpectNear(c.transform().position(), {10, 2, 0});
  ExpectNear(c.transform().lossyScale(), {2, 2, 2});
  ExpectNear(c.transform().right(), {0, 1, 0});
  ExpectNear(p.transform().InverseTransformPoint({10, 2, 0}), {1, 0, 0});
  // A direction is only turned and keeps its length of 1. TransformVector below also scales,
  // giving 2. Neither adds the parent's position.
  ExpectNear(p.transform().TransformDirection({1, 0, 0}), {0, 1, 0});
  ExpectNear(p.transform().TransformVector({1, 0, 0}), {0, 2, 0});

  c.transform().set_position({10, 0, 0});
  ExpectNear(c.transform().localPosition(), {0, 0, 0});
  // Two units left of the parent is local +y under its quarter turn and double scale.
  c.transform().set_position({8, 0, 0});
  // The offset (8,0,0) - (10,0,0) = (-2,0,0) turns back by 90 degrees to (0,2,0), and halving it
  // gives (0,1,0).
  ExpectNear(c.transform().localPosition(), {0, 1, 0});
}

TEST(TransformTest, SetParentKeepsWorldPlacementOrLocalValues) {
  Runtime rt;
  SceneObject& p = CreateObject("p");
  p.transform().set_position({5, 5, 0});
  p.transform().set_eulerAngles({0, 0, 45});
  SceneObject& c = CreateObject("c");
  c.transform().set_position({1, 2, 3});

  // With true the world position stays and the local one is recomputed: the offset (-4,-3,3)
  // turned back by 45 degrees is about (-4.95, 0.71, 3).
  c.transform().SetParent(&p.transform(), true);
  ExpectNear(c.transform().position(), {1, 2, 3});
  EXPECT_EQ(c.transform().parent(), &p.transform());
  EXPECT_EQ(p.transform().childCount(), 1);

  // With false the local values stay as they are. Without a parent they are the world values, so
  // the object jumps to that local position.
  c.transform().SetParent(nullptr, false);
  ExpectNear(c.transform().position(), c.transform().localPosition());
  EXPECT_EQ(c.transform().parent(), nullptr);

  c.transform().SetParent(&p.transform(), false);
  const Vector3 local = c.transform().localPosition();
  ExpectNear(c.transform().position(), p.transform().TransformPoint(local));
}

TEST(TransformTest, SetParentWithoutWorldPositionStaysKeepsTheLocalValues) {
  Runtime rt;
  SceneObject& p = CreateObject("p");
  p.transform().set_position({5, 5, 0});
  p.transform().set_eulerAngles({0, 0, 90});
  p.transform().set_localScale({2, 2, 2});
  SceneObject& c = CreateObject("c");
  c.transform().set_localPosition({1, 2, 3});
  c.transform().set_localEulerAngles({0, 0, 30});
  c.transform().set_localScale({3, 3, 3});

  c.transform().SetParent(&p.transform(), false);
  EXPECT_EQ(c.transform().parent(), &p.transform());
  ExpectNear(c.transform().localPosition(), {1, 2, 3});
  ExpectNear(c.transform().localEulerAngles(), {0, 0, 30});
  ExpectNear(c.transform().localScale(), {3, 3, 3});
  // So the world placement moves with the parent: local (1, 2) turned a quarter and doubled.
  ExpectNear(c.transform().position(), {5 - 4, 5 + 2, 6});
  ExpectNear(c.transform().eulerAngles(), {0, 0, 120});
  ExpectNear(c.transform().lossyScale(), {6, 6, 6});
}

TEST(TransformTest, AnObjectCannotBecomeAChildOfItsOwnDescendant) {
  Runtime rt;
  SceneObject& a = CreateObject("a");
  SceneObject& b = CreateObject("b", &a.transform());
  SceneObject& c = CreateObject("c", &b.transform());
  c.transform().set_localPosition({1, 0, 0});
  LogCapture log;
  // Either call would close a loop in the parent chain, and walking up to the root would then
  // never end. Both must be refused, whichever value the second argument has, and before any link
  // is changed.
  a.transform().SetParent(&c.transform(), true);
  a.transform().SetParent(&a.transform(), false);
  EXPECT_EQ(a.transform().parent(), nullptr) << "the hierarchy is unchanged";
  EXPECT_EQ(c.transform().parent(), &b.transform());
  EXPECT_EQ(c.transform().childCount(), 0);
  EXPECT_EQ(c.path(), "a/b/c");
  ExpectNear(c.transform().position(), {1, 0, 0});
  ASSERT_EQ(log.entries().size(), 2u) << "each refusal is reported";
  EXPECT_NE(log.entries()[0].message.find("own ancestor"), std::string::npos);
}

// World placements are cached: every change above a transform must reach it, and a watch hears
// of each move once until the placement is read again.
TEST(TransformTest, CachedWorldPlacementFollowsEveryChangeAbove) {
  // Counts the calls, so the test can tell a move that was reported from one that was held back.
  struct Counter : TransformWatch {
    int moves = 0;
    void OnTransformMoved() override { ++moves; }
  };
  Runtime rt;
  SceneObject& a = CreateObject("a");
  SceneObject& b = CreateObject("b", &a.transform());
  SceneObject& c = CreateObject("c", &b.transform());
  SceneObject& other = CreateObject("other");
  other.transform().set_position({0, 100, 0});
  c.transform().set_localPosition({1, 0, 0});
  Counter watch;
  watch.Watch(c.transform());
  ExpectNear(c.transform().position(), {1, 0, 0});
  (void)c.transform().localToWorldMatrix();

  a.transform().set_position({5, 0, 0});
  // 5 from a plus the local 1 of c, two levels below: the cached value had to be dropped through b
  // as well.
  ExpectNear(c.transform().position(), {6, 0, 0});
  EXPECT_EQ(watch.moves, 1);
  a.transform().set_localScale({2, 2, 2});  // not read since: no second telling
  // The position() read above does not arm the watch for another call, so the count stays at 1
  // although c has moved. The cached placement must still be refreshed: 5 + 2 * 1 = 7.
  EXPECT_EQ(watch.moves, 1);
  ExpectNear(c.transform().position(), {7, 0, 0});
  ExpectNear(c.transform().lossyScale(), {2, 2, 2});
  (void)c.transform().localToWorldMatrix();

  b.transform().set_localEulerAngles({0, 0, 90});
  EXPECT_EQ(watch.moves, 2);
  // b's quarter turn sends c's offset from +x to +y and a's scale doubles it: (5,0,0) + (0,2,0).
  ExpectNear(c.transform().position(), {5, 2, 0});
  ExpectNear(c.transform().right(), {0, 1, 0});
  (void)c.transform().localToWorldMatrix();

  // b keeps its local zero position and quarter turn, so c lands at (0,100,0) + (0,1,0) and loses
  // the doubling that came from a.
  b.transform().SetParent(&other.transform(), false);
  EXPECT_EQ(watch.moves, 3);
  ExpectNear(c.transform().position(), {0, 101, 0});
  ExpectNear(c.transform().lossyScale(), {1, 1, 1});
  // Keeps the world placement this time, so c does not move, yet it now depends on a again.
  b.transform().SetParent(&a.transform(), true);
  ExpectNear(c.transform().position(), {0, 101, 0});
  a.transform().set_position({0, 0, 0});
  // a went from x = 5 to x = 0, and c shifts by the same -5.
  ExpectNear(c.transform().position(), {-5, 101, 0});

  watch.Unwatch();
  (void)c.transform().localToWorldMatrix();
  a.transform().set_position({1, 1, 1});
  // One call more than the 3 above, although c moved twice before Unwatch: only position() was
  // read between the reparenting and a's move, which does not arm the watch again.
  EXPECT_EQ(watch.moves, 4) << "the second reparenting told it, nothing after the watch ended";
  // A watch outlives its transform quietly.
  Counter orphan;
  orphan.Watch(c.transform());
  Destroy(&c);
  // The step gives a destruction put off to the frame the chance to happen while orphan is still
  // watching. The end of a transform must not be told as a move.
  rt.Step(0.02f);
  EXPECT_EQ(orphan.moves, 0);
}

TEST(TransformTest, SiblingOrderAndFindByPath) {
  Runtime rt;
  SceneObject& root = CreateObject("root");
  SceneObject& a = CreateObject("a", &root.transform());
  SceneObject& b = CreateObject("b", &root.transform());
  CreateObject("deep", &b.transform());
  EXPECT_EQ(root.transform().GetChild(0), &a.transform());
  // Moving b to the front pushes a from index 0 to 1.
  b.transform().SetSiblingIndex(0);
  EXPECT_EQ(root.transform().GetChild(0), &b.transform());
  EXPECT_EQ(a.transform().GetSiblingIndex(), 1);
  // The path given to Find starts at the children of root, while path() below includes root
  // itself.
  ASSERT_NE(root.transform().Find("b/deep"), nullptr);
  EXPECT_EQ(root.transform().Find("b/deep")->gameObject().path(), "root/b/deep");
  // "deep" exists, but under b: each part of the path has to match at its own level.
  EXPECT_EQ(root.transform().Find("a/deep"), nullptr);
}

TEST(TransformTest, ReparentingUnderAnInactiveParentDisablesBehaviours) {
  Runtime rt;
  struct Counter : Behaviour {
    int enables = 0, disables = 0;
    void OnEnable() override { ++enables; }
    void OnDisable() override { ++disables; }
  };
  SceneObject& off = CreateObject("off");
  off.SetActive(false);
  SceneObject& c = CreateObject("c");
  auto& counter = c.AddComponent<Counter>();
  c.transform().SetParent(&off.transform());
  // c itself was never switched off; it became inactive through its new parent, and that alone
  // must disable the behaviour.
  EXPECT_EQ(counter.disables, 1);
  c.transform().SetParent(nullptr);
  // The first enable came from AddComponent on an active object, the second from leaving the
  // inactive parent.
  EXPECT_EQ(counter.enables, 2);
}

struct EulerCase {
  const char* name;
  Vector3 in;
  Vector3 out;  // canonical read-back in [0, 360)
};
TORVANE_PRINT_CASE_AS_NAME(EulerCase)

class EulerRoundTrip : public ::testing::TestWithParam<EulerCase> {};

TEST_P(EulerRoundTrip, ReadsBackInRangeAndRebuildsTheSameRotation) {
  const EulerCase& c = GetParam();
  const Quaternion q = math::Euler(c.in);
  const Vector3 e = math::EulerAngles(q);
  for (int i = 0; i < 3; ++i) {
    EXPECT_GE(e[i], 0.0f);
    // The upper bound is excluded, so a full turn has to read back as 0, not 360.
    EXPECT_LT(e[i], 360.0f);
  }
  ExpectNear(e, c.out, 1e-2f);
  const Quaternion back = math::Euler(e);
  // q and -q are the same rotation, so the dot product may be 1 or -1 and only its size counts.
  EXPECT_NEAR(std::abs(glm::dot(q, back)), 1.0f, 1e-5f);
}

// Out of range angles wrap by 360: -90 becomes 270, -30 becomes 330 and 400 becomes 40. A pitch of
// 100 reads back as 180 - 100 = 80 with half turns about y and z, which together give the same
// rotation.
INSTANTIATE_TEST_SUITE_P(
    Conventions, EulerRoundTrip,
    ::testing::Values(EulerCase{"Zero", {0, 0, 0}, {0, 0, 0}},
                      EulerCase{"Small", {10, 20, 30}, {10, 20, 30}},
                      EulerCase{"NegativeZ", {0, 0, -90}, {0, 0, 270}},
                      EulerCase{"OutOfRange", {-30, 400, 0}, {330, 40, 0}},
                      EulerCase{"Large", {45, 135, 225}, {45, 135, 225}},
                      // past 90 degrees of pitch the same rotation reads back another way
                      EulerCase{"PitchPast90", {100, 0, 0}, {80, 180, 180}},
                      // gimbal lock: the view-axis turn folds into y
                      EulerCase{"GimbalLock", {90, 30, 0}, {90, 30, 0}}),
    torvane_test::ParamName);

TEST(TransformTest, EulerOrderIsZThenXThenY) {
  // z first: (1,0,0) → (0,1,0); then x by 90: (0,1,0) → (0,0,1); then y by 90: (0,0,1) → (1,0,0).
  const Quaternion q = math::Euler(90, 90, 90);
  // The order shows in the result: turning about x, then y, then z would end at (0,0,-1).
  ExpectNear(q * Vector3{1, 0, 0}, {1, 0, 0});
  // and the forward axis of a transform is its +z
  Runtime rt;
  SceneObject& o = CreateObject("o");
  o.transform().set_eulerAngles({0, 90, 0});
  // A quarter turn about y carries +z to +x.
  ExpectNear(o.transform().forward(), {1, 0, 0});
}

}  // namespace
