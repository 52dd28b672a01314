// Plates: pinned while two or more pieces hold them, hanging from the last piece with a rising
// drag, falling when emptied; the drag reset on striking a plate and the stop zone.

#include <gtest/gtest.h>

#include <cmath>

#include "game/model/piece_model.h"
#include "game/model/plate_model.h"
#include "tests/common/plate_builder.h"
#include "tests/common/tuning.h"

using namespace Torvane;
using engine::RigidbodyConstraints2D;
using engine::Vector3;

namespace {

// Pins plates with piece models, pulls the pieces out one at a time and checks the state, body and
// joint each removal leaves behind. A test builds a plate, hands it to Pin, then calls RemovePiece
// on the bound model. State names are read straight after a removal, with no step between, so the
// view must switch within that call. Positions and drag need time, which Run supplies in fixed
// steps on the fixture's runtime.
class PlatesTest : public ::testing::Test {
 protected:
  // The added 0.5 rounds to the nearest whole step, so a quotient a hair under 15 still runs 15
  // steps. Run(0.3f) makes 15, Run(1.0f) makes 50.
  void Run(float seconds) {
    for (int i = 0; i < static_cast<int>(seconds / 0.02f + 0.5f); ++i) rt.Step(0.02f);
  }
  // Pieces at the given world points, pinning the plate, bound through its view-model.
  std::vector<std::shared_ptr<PieceModel>> Pin(torvane_test::BuiltPlate& p, std::vector<Vector3> at,
                                               int layer = 0) {
    std::vector<std::shared_ptr<PieceModel>> pieces;
    // Keeps the order of the given points, so an index into the returned list picks which pin to
    // pull.
    for (Vector3 v : at) pieces.push_back(std::make_shared<PieceModel>(1, layer, v));
    p.vm->Init(std::make_shared<PlateModel>(pieces, layer));
    return pieces;
  }
  // Declared before the tuning, so it is built first and destroyed last.
  engine::Runtime rt;
  torvane_test::Tuning tuning{std::vector<OrderData>{{1, 2, 1, {}, {}}}};
};

TEST_F(PlatesTest, PinnedThenHangingFromTheLastPieceThenFalling) {
  auto p = torvane_test::MakePlate("PlateA", {0, 0, 0});
  // The last point lies off the plate's centre, so once only that piece is left gravity has to
  // turn the plate about it.
  auto pieces = Pin(p, {{-0.8f, 0.8f, -0.1f}, {0.8f, 0.8f, -0.1f}, {0.5f, -0.5f, -0.1f}});
  EXPECT_EQ(p.body->constraints(), RigidbodyConstraints2D::FreezeAll);
  Run(0.5f);
  EXPECT_EQ(p.view->transform().position(), Vector3(0, 0, 0)) << "frozen against gravity";

  // Two of three pieces remain, the fewest that still pin.
  p.vm->Model()->RemovePiece(pieces[0].get());
  Run(0.2f);
  EXPECT_STREQ(p.view->StateName(), "pinned");
  EXPECT_EQ(p.view->transform().position(), Vector3(0, 0, 0));

  p.vm->Model()->RemovePiece(pieces[1].get());
  EXPECT_STREQ(p.view->StateName(), "hanging");
  EXPECT_EQ(p.body->constraints(), RigidbodyConstraints2D::None);
  EXPECT_EQ(p.joint->connectedBody(), p.anchor);
  EXPECT_FLOAT_EQ(p.body->gravityScale(), 5);
  // The anchor has moved to the remaining piece, depth included.
  EXPECT_EQ(p.anchor->transform().position(), Vector3(0.5f, -0.5f, -0.1f));
  Run(1.0f);
  // Halfway through the rise from 0.5 to 15: 0.5 + 7.25 = 7.75. One step adds about 0.145, so the
  // tolerance covers roughly two steps.
  EXPECT_NEAR(p.body->linearDrag(), 0.5f + 14.5f * 0.5f, 0.3f) << "rising evenly over 2 s";
  // Five seconds in total, well past the rise, so the drag must have stopped at its top value and
  // the swing has had time to settle.
  Run(4.0f);
  EXPECT_FLOAT_EQ(p.body->linearDrag(), 15);
  // It swung round and now hangs below the pin, held by it.
  const engine::Vector2 anchor = p.joint->WorldAnchor();
  EXPECT_NEAR(anchor.x, 0.5f, 0.05f);
  EXPECT_NEAR(anchor.y, -0.5f, 0.05f);
  EXPECT_LT(p.view->transform().position().y, -0.5f);

  // Taken before the last piece goes, because the drop is measured from the hanging height and not
  // from the start.
  const float hangY = p.view->transform().position().y;
  p.vm->Model()->RemovePiece(pieces[2].get());
  EXPECT_STREQ(p.view->StateName(), "falling");
  EXPECT_EQ(p.joint->connectedBody(), nullptr);
  EXPECT_FALSE(p.joint->enabled());
  EXPECT_FLOAT_EQ(p.body->linearDrag(), 0.5f);
  Run(0.5f);
  EXPECT_LT(p.view->transform().position().y, hangY - 0.5f);
}

TEST_F(PlatesTest, SinglePiecePlateDropsWithItsTemplateGravity) {
  auto p = torvane_test::MakePlate("PlateB", {0, 0, 0});
  // Set before Pin and unlike the 5 a hanging plate gets, so a plate that took on the hanging
  // gravity before falling would fail below.
  p.body->set_gravityScale(0.7f);
  auto pieces = Pin(p, {{0, 0, -0.1f}});
  p.vm->Model()->RemovePiece(pieces[0].get());
  EXPECT_STREQ(p.view->StateName(), "falling");
  EXPECT_FLOAT_EQ(p.body->gravityScale(), 0.7f);
  EXPECT_EQ(p.joint->connectedBody(), nullptr);
  Run(0.3f);
  EXPECT_LT(p.view->transform().position().y, -0.05f);
}

TEST_F(PlatesTest, SwitchesKeepThePlateWhereItIs) {
  auto p = torvane_test::MakePlate("PlateC", {0, 0, 0});
  // With this off, one remaining piece keeps the plate frozen instead of letting it hang; emptying
  // it still makes it fall.
  p.view->isHanging = false;
  auto pieces = Pin(p, {{-0.5f, 0, -0.1f}, {0.5f, 0, -0.1f}});
  p.vm->Model()->RemovePiece(pieces[0].get());
  EXPECT_STREQ(p.view->StateName(), "pinned");
  EXPECT_EQ(p.body->constraints(), RigidbodyConstraints2D::FreezeAll);
  Run(0.3f);
  EXPECT_EQ(p.view->transform().position(), Vector3(0, 0, 0));
  p.vm->Model()->RemovePiece(pieces[1].get());
  EXPECT_STREQ(p.view->StateName(), "falling");

  auto q = torvane_test::MakePlate("PlateD", {10, 0, 0});
  // Only the fall is switched off: the first removal still hangs the plate, and the second must
  // change neither its state nor its joint.
  q.view->isDrop = false;
  auto qp = Pin(q, {{9.5f, 0.5f, -0.1f}, {10.5f, 0.5f, -0.1f}});
  q.vm->Model()->RemovePiece(qp[0].get());
  q.vm->Model()->RemovePiece(qp[1].get());
  EXPECT_STREQ(q.view->StateName(), "hanging") << "stays hanging when the last piece goes";
  EXPECT_EQ(q.joint->connectedBody(), q.anchor);
}

TEST_F(PlatesTest, StrikingAPlateResetsTheDragAndTheStopZoneSwitchesThePlateOff) {
  // A hanging plate swings into a frozen plate of its own layer beside it.
  auto hanging = torvane_test::MakePlate("Hanging", {0, 0, 0});
  auto wall = torvane_test::MakePlate("Wall", {0, -2.5f, 0}, 1);
  // Both pieces stay in for the whole test, so the wall never leaves its frozen state.
  auto wallPieces = Pin(wall, {{-0.5f, -2.5f, -0.1f}, {0.5f, -2.5f, -0.1f}});
  auto pieces = Pin(hanging, {{-0.9f, 0.9f, -0.1f}, {0.9f, 0.9f, -0.1f}});
  hanging.vm->Model()->RemovePiece(pieces[0].get());
  EXPECT_STREQ(hanging.view->StateName(), "hanging");
  // Without a strike the drag would be near 0.5 + 14.5 * 0.3 = 4.85 by now, so an exact 0.5 shows
  // the reset.
  Run(0.6f);
  EXPECT_FLOAT_EQ(hanging.body->linearDrag(), 0.5f) << "reset on the strike, tween gone";
  // A rise still running would show in this extra second.
  Run(1.0f);
  EXPECT_FLOAT_EQ(hanging.body->linearDrag(), 0.5f);

  // The stop zone below: a static collider tagged PlateStop.
  auto& stop = engine::CreateObject("Stop");
  stop.set_tag("PlateStop");
  // With the points below, the zone covers x 15 to 25 and y -7 to -5, under the falling plate and
  // well away from the two plates at x 0.
  stop.transform().set_position({20, -6, 0});
  stop.AddComponent<engine::PolygonCollider2D>().set_points({{-5, -1}, {5, -1}, {5, 1}, {-5, 1}});
  auto falling = torvane_test::MakePlate("Falling", {20, 0, 0});
  auto fp = Pin(falling, {{20, 0, -0.1f}});
  falling.vm->Model()->RemovePiece(fp[0].get());
  Run(3);
  EXPECT_FALSE(falling.vm->gameObject().activeSelf());
  EXPECT_TRUE(falling.root->activeSelf()) << "only the plate's own object";
}

}  // namespace
