// The order row and the stock's view-model: the built row, the landing slots, and the slides and
// clear animations when orders are cleared.

#include <memory>

#include "engine/anim/animator.h"
#include "game/model/order_model.h"
#include "game/model/stock_model.h"
#include "game/motion/order_vm.h"
#include "game/motion/stock_vm.h"
#include "tests/common/tuning_fixture.h"

using namespace engine;
using namespace Torvane;

namespace {

// Builds a three-order row from a hand-made box template, clears orders one by one and steps game
// time to check where the boxes stand and which of them play Clear. Changes to the template or the
// tuning come before Start, which lets OrderVM build the row from orderStock. After that, Clear
// only requests the slide and the animation, and Run lets the time pass in which they happen. The
// StockVM test at the end checks the same kind of landing-slot lookup for the stock.
class OrderRowTest : public torvane_test::TuningFixture {
 protected:
  OrderRowTest() {
    // Box template: two slot anchors and a marker holder, standing at x = 1 in the row holder.
    boxTemplate = std::make_unique<SceneObject>("OrderBox");
    // The first box keeps this x and each later one stands 5 further left, so the default row is
    // 1, -4, -9. Tests that want round numbers move the template to x = 0 before Start.
    boxTemplate->transform().set_localPosition({1, 0.5f, 0});
    auto& view = boxTemplate->AddComponent<OrderView>();
    for (float x : {-0.4f, 0.4f}) {
      SceneObject& a = boxTemplate->AddChild(std::make_unique<SceneObject>("Anchor"));
      a.transform().set_localPosition({x, 0, -0.2f});
      view._poins.emplace_back(&a.transform());
    }
    view._rootTransform =
        &boxTemplate->AddChild(std::make_unique<SceneObject>("Markers")).transform();
    auto& animator = boxTemplate->AddComponent<Animator>();
    AnimatorState idle{"Idle", true, 1, "", {}}, clear{"Clear", false, 1, "", {}};
    // The tests look only at whether the Clear state was entered, not at this scale curve.
    clear.curves.push_back({"Markers", "localScale.y", {{0, 1}, {1, 0.5f}}});
    animator._states = {idle, clear};
    animator.defaultState = "Idle";
    view._animator = &animator;
    markerTemplate = std::make_unique<SceneObject>("Marker");

    // One piece per order means a single check-in completes it. The distinct kinds tell the orders
    // apart.
    for (int kind : {1, 2, 3}) {
      OrderData d;
      d.PieceId = kind;
      d.PieceCount = 1;
      d.PieceSize = 0.5f;
      d.OrderPrefab = &view;
      d.OrderPiecePrefab = markerTemplate.get();
      orderStock.Orders.push_back(d);
    }
    // Holding the row away from the origin makes local and world positions differ, so a mix-up
    // between them shows in the marker check.
    SceneObject& holder = CreateObject("Orders");
    holder.transform().set_position({0, 7, 0});
    SceneObject& vmObject = CreateObject("OrderVM");
    // The view-model sits on its own object, so its fallback landing point is a different
    // transform from the boxes' parent.
    vm = &vmObject.AddComponent<OrderVM>();
    vm->_orderParent = &holder.transform();
  }

  std::shared_ptr<OrderModel> Start() {
    auto model = std::make_shared<OrderModel>();
    vm->Init(model);
    return model;
  }
  // Routes the current order's one piece and advances the model, as the controller does.
  void Clear(OrderModel& model, bool fromStock) {
    // A failed ASSERT leaves only this helper, and the calling test carries on. The check-in must
    // come first, since it is what fills the order that the next line expects to be complete.
    ASSERT_TRUE(model.CheckInToCurrentOrder(model.CurrentOrder().PieceId));
    ASSERT_TRUE(model.CheckClearCurrentOrder());
    // The flag picks the tuning group: the StockTo... timings and animation switch when true, the
    // PickTo... ones when false.
    vm->NextMove(fromStock);
    model.NextOrderMoveEnd();
  }
  // Finished boxes stay in Views(), so an index names the same box throughout a test.
  std::vector<float> Xs() const {
    std::vector<float> xs;
    for (const auto& v : vm->Views()) xs.push_back(v->Transform().localPosition().x);
    return xs;
  }
  // Which boxes are playing (or have played) their clear state.
  std::vector<int> Clears() const {
    std::vector<int> n;
    for (const auto& v : vm->Views()) n.push_back(v->_animator->IsInState("Clear") ? 1 : 0);
    return n;
  }
  float ClearSpeed(int box) const { return vm->Views()[box]->_animator->GetFloat("Speed"); }
  void ExpectXs(std::vector<float> want) {
    auto got = Xs();
    ASSERT_EQ(got.size(), want.size());
    for (size_t i = 0; i < got.size(); ++i) EXPECT_NEAR(got[i], want[i], 1e-4f) << "box " << i;
  }

  std::unique_ptr<SceneObject> boxTemplate, markerTemplate;
  OrderVM* vm = nullptr;
};

TEST_F(OrderRowTest, TheRowQueuesBoxesLeftwardsWithMarkersAtTheirAnchors) {
  auto model = Start();
  ASSERT_EQ(vm->Views().size(), 3u);
  ExpectXs({1, -4, -9});
  for (const auto& v : vm->Views()) {
    EXPECT_EQ(v->Transform().parent(), vm->_orderParent.Get());
    EXPECT_FLOAT_EQ(v->Transform().localPosition().y, 0.5f) << "only X moves";
    // Markers follow the anchors, not PieceCount: each order wants one piece, yet its box gets
    // two.
    ASSERT_EQ(v->RootTransform().childCount(), 2);
    for (int a = 0; a < 2; ++a) {
      Transform& marker = *v->RootTransform().GetChild(a);
      EXPECT_TRUE(math::Approximately(marker.position(), v->Poins()[a]->position()));
      EXPECT_EQ(marker.localScale(), (Vector3{0.5f, 0.5f, 0.5f}));
    }
  }
  EXPECT_EQ(model->CurrentOrderTransform(), &vm->Views()[0]->RootTransform());

  EXPECT_EQ(vm->GetIntoPoint(0), vm->Views()[0]->Poins()[0].Get());
  EXPECT_EQ(vm->GetIntoPoint(1), vm->Views()[0]->Poins()[1].Get());
  EXPECT_EQ(vm->GetIntoPoint(2), &vm->transform()) << "past the anchors: the row's own holder";
}

TEST_F(OrderRowTest, ThreeOrdersAfterTwoClearsSlideByTheLeftAndRightDistances) {
  orderStock.Orders[0].OrderPrefab->transform().set_localPosition({0, 0, 0});
  auto model = Start();
  ExpectXs({0, -5, -10});

  Clear(*model, false);
  // The model and the landing points switch to the next box at once, before any time has passed
  // and while the row still stands in its old place.
  EXPECT_EQ(model->CurrentOrderTransform(), &vm->Views()[1]->RootTransform());
  EXPECT_EQ(vm->GetIntoPoint(0), vm->Views()[1]->Poins()[0].Get());
  Run(0.98f);
  EXPECT_EQ(Clears(), (std::vector<int>{0, 0, 0}));
  Run(0.04f);
  EXPECT_EQ(Clears(), (std::vector<int>{1, 0, 0})) << "the finished box plays Clear at 1 s";
  EXPECT_FLOAT_EQ(ClearSpeed(0), 2.5f);
  Run(0.46f);
  ExpectXs({0, -5, -10});  // still waiting at 1.5 s
  Run(0.16f);
  // The runs so far add up to 1.64 s, and this short step reaches 1.65 s, the middle of a slide
  // from 1.5 to 1.8 s. The finished box is then 5 of its 10 units along, the waiting ones 2.5 of
  // their 5.
  rt.Step(0.01f);
  ExpectXs({5, -2.5f, -7.5f});  // halfway through the 0.3 s slide, at 1.65 s
  Run(0.2f);
  ExpectXs({10, 0, -5});

  Clear(*model, false);
  Run(2);
  // A box that has already left moves another 10 along with the newly finished one, while the
  // waiting box moves 5.
  ExpectXs({20, 10, 0});
  EXPECT_EQ(Clears(), (std::vector<int>{1, 1, 0}));
}

TEST_F(OrderRowTest, StockFilledOrdersUseTheStockTimingsAndTheirOwnAnimationSwitch) {
  move.StockToNextOrderMoveWaitDuration = 0.2f;
  move.StockToNextOrderMoveDuration = 0.1f;
  move.StockToOrderClearMoveWaitDuration = 0.5f;
  move.StockToOrderClearMoveDuration = 0.1f;
  move.StockToOrderClearAnimationWaitDuration = 0.1f;
  move.StockToOrderClearAnimationSpeed = 4;
  move.PickToOrderClearAnimation = false;
  // Doubles waits and slides alike, so Clear starts at 0.1 × 2 = 0.2 s, well before the first
  // check at 0.62 s.
  data.DurationRate = 2;
  auto model = Start();
  Clear(*model, true);
  Run(0.62f);
  ExpectXs({1, 1, -4});  // waiting boxes: (0.2 + 0.1) × 2 s
  EXPECT_EQ(Clears(), (std::vector<int>{1, 0, 0}));
  EXPECT_FLOAT_EQ(ClearSpeed(0), 4) << "speeds are not scaled";
  Run(0.6f);
  ExpectXs({11, 1, -4});  // the finished box: (0.5 + 0.1) × 2 s

  // Board-filled with its animation switched off: it slides without Clear.
  Clear(*model, false);
  Run(5);
  EXPECT_EQ(Clears(), (std::vector<int>{1, 0, 0}));
  ExpectXs({21, 11, 1});
}

TEST_F(OrderRowTest, ASecondSlideWhileTheFirstRunsEndsShortOfAFullStep) {
  orderStock.Orders[0].OrderPrefab->transform().set_localPosition({0, 0, 0});
  auto model = Start();
  Clear(*model, false);
  Run(1.7f);  // 2/3 into the first slide: box 1 at -5 / 3, box 2 at -20 / 3
  Clear(*model, false);
  Run(3);
  // Each second step counts from where the box stood when it was asked for, so it ends short.
  EXPECT_NEAR(Xs()[1], 10 - 5.0f / 3, 1e-3f);
  // Box 1 ends at -1.67 + 10 = 8.33 instead of 10, and box 2 at -6.67 + 5 = -1.67 instead of 0.
  EXPECT_NEAR(Xs()[2], 5 - 20.0f / 3, 1e-3f);
}

class StockVMTest : public torvane_test::TuningFixture {};

TEST_F(StockVMTest, BindsThenLaysOutAndNamesSlotsWithAFallback) {
  orderStock.StockCount = 3;
  SceneObject& holder = CreateObject("Stock");
  auto& view = holder.AddComponent<StockView>();
  for (int i = 0; i < 4; ++i)
    view._poins.emplace_back(&CreateObject("Slot", &holder.transform()).transform());
  auto& vm = CreateObject("StockVM").AddComponent<StockVM>();
  vm._view = &view;
  vm.Init(std::make_shared<StockModel>());
  // Three slots centred on the holder at the default spacing of 1.3 put the first at (0 - 1) ×
  // 1.3. The fourth is beyond StockCount and gets hidden.
  EXPECT_NEAR(view.Poins()[0]->localPosition().x, -1.3f, 1e-5f);
  EXPECT_FALSE(view.Poins()[3]->gameObject().activeSelf());
  EXPECT_EQ(vm.GetIntoPoint(2), view.Poins()[2].Get());
  EXPECT_EQ(vm.GetIntoPoint(3), view.Poins()[3].Get()) << "a hidden slot still exists";
  EXPECT_EQ(vm.GetIntoPoint(4), &vm.transform());
}

}  // namespace
