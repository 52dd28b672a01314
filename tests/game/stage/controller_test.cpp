// The stage controller: routing taps by the rules, the continuations when flights land, the stock
// sweep after a row advance, and the end of the stage (clear, failure, and the stuck stock).

#include <gtest/gtest.h>

#include "tests/game/stage/controller_fixture.h"

using namespace Torvane;
using stage_test::ControllerFixture;

namespace {

class ControllerTest : public ControllerFixture {};

TEST_F(ControllerTest, RoutesToOrderSlotsInTurnThenToTheStockWhileTheRowAdvances) {
  Start({{1, 2}, {2, 1}});
  ASSERT_EQ(State(), GameStateType::Playing);
  auto a = Piece(1), b = Piece(1), c = Piece(1), d = Piece(2);
  const auto& box = orderVM->_views;
  Tap(a);
  EXPECT_EQ(TypeOf(a), PieceMoveType::PickToOrder);
  EXPECT_EQ(TargetOf(a), box[0]->Poins()[0].Get());
  Tap(b);
  EXPECT_EQ(TargetOf(b), box[0]->Poins()[1].Get());
  EXPECT_TRUE(Order().IsNextOrderMove()) << "the order completes at the tap";
  EXPECT_EQ(Order().CurrentOrderIndex(), 1);

  // Until the sweep every tap goes to the stock, whatever its kind.
  Tap(c);
  EXPECT_EQ(TypeOf(c), PieceMoveType::PickToStock);
  EXPECT_EQ(TargetOf(c), StockSlot(0));
  Tap(d);
  EXPECT_EQ(TypeOf(d), PieceMoveType::PickToStock);
  EXPECT_EQ(TargetOf(d), StockSlot(1));

  // A piece already routed is ignored.
  Tap(a);
  EXPECT_EQ(TargetOf(a), box[0]->Poins()[0].Get());
  EXPECT_EQ(Order().CurrentOrderStockCount(), 0);
}

TEST_F(ControllerTest, FullStockRefusesEveryTap) {
  Start({{1, 3}}, 2);
  auto s1 = Piece(2), s2 = Piece(3), wanted = Piece(1);
  Tap(s1);
  Tap(s2);
  Land(s1);
  Land(s2);
  Tap(wanted);
  EXPECT_FALSE(Flying(wanted));
  EXPECT_FALSE(wanted->IsPicking());
  EXPECT_EQ(Order().CurrentOrderStockCount(), 0);
}

TEST_F(ControllerTest, SweepSendsWaitingPiecesLowestSlotFirstAndStopsWhenTheOrderFills) {
  Start({{1, 1}, {2, 1}, {3, 1}});
  auto first = Piece(1), s0 = Piece(2), s1 = Piece(3), s2 = Piece(2);
  Tap(first);  // completes order 0 at once
  for (auto& p : {s0, s1, s2}) Tap(p);
  for (auto& p : {s0, s1, s2}) Land(p);
  EXPECT_EQ(Stock().StockPieceModels()[0], s0);
  Land(first);
  EXPECT_FALSE(Flying(s0)) << "the sweep waits for its timer";
  Run(1.9f);
  EXPECT_FALSE(Flying(s0));
  Run(0.2f);  // PickToNextOrderPieceWaitDuration (2 s) has passed
  ASSERT_TRUE(Flying(s0));
  EXPECT_EQ(TypeOf(s0), PieceMoveType::StockToOrder);
  EXPECT_EQ(Stock().StockPieceModels()[0], nullptr) << "the slot is emptied at once";
  EXPECT_FALSE(Flying(s2)) << "order 1 was full with s0";
  EXPECT_EQ(Stock().StockPieceModels()[2], s2);
  EXPECT_TRUE(Order().IsNextOrderMove());

  // s0 lands: the next advance, and after it the sweep sends s1 to order 2.
  Land(s0);
  Run(2.1f);
  EXPECT_TRUE(Flying(s1));
  EXPECT_EQ(Count(GlobalEventName::GameOver), 0);
}

TEST_F(ControllerTest, StockLandingFailsTheStageWhenEverySlotIsTakenEvenByAPieceInFlight) {
  Start({{1, 3}});
  std::vector<ControllerFixture::PieceRef> p;
  for (int i = 0; i < 5; ++i) p.push_back(Piece(2));
  for (int i = 0; i < 3; ++i) {
    Tap(p[i]);
    Land(p[i]);
  }
  EXPECT_EQ(Count(GlobalEventName::GameOver), 0);
  Tap(p[3]);
  Tap(p[4]);
  Land(p[3]);  // slot 4 is still on its way, but it is taken
  EXPECT_EQ(Count(GlobalEventName::GameOver), 1);
  EXPECT_EQ(State(), GameStateType::GameOver);
  EXPECT_FALSE(ui->_gameOverPanel->activeSelf());
  Run(2.9f);
  EXPECT_FALSE(ui->_gameOverPanel->activeSelf());
  Run(0.2f);  // FailDuration 3 s × DurationRate 1
  EXPECT_TRUE(ui->_gameOverPanel->activeSelf());
  EXPECT_FALSE(ui->_gameClearPanel->activeSelf());
}

TEST_F(ControllerTest, NoFailureWhileAnAdvanceIsPendingAndLandingPiecesContinueToTheOrder) {
  Start({{1, 1}, {2, 4}}, 3);
  auto first = Piece(1), a = Piece(3), b = Piece(3), c = Piece(2);
  Tap(first);
  Tap(a);
  Tap(b);
  Tap(c);  // goes to the stock: the advance is pending
  Land(a);
  Land(b);
  Land(c);
  EXPECT_TRUE(Stock().CheckMaxStock());
  EXPECT_EQ(Count(GlobalEventName::GameOver), 0) << "an advance is pending";
  Land(first);
  Run(2.1f);
  // The sweep sent c on and freed its slot: the stage goes on.
  EXPECT_EQ(TypeOf(c), PieceMoveType::StockToOrder);
  EXPECT_EQ(State(), GameStateType::Playing);

  // A kind-2 piece sent to the stock lands with a free slot in an accepting order: it goes on.
  auto e = Piece(2);
  Tap(e);  // order 1 accepts it directly
  EXPECT_EQ(TypeOf(e), PieceMoveType::PickToOrder);
}

TEST_F(ControllerTest, APieceStockedDuringTheAdvanceContinuesWhenItLandsAfterTheSweep) {
  Start({{1, 1}, {2, 2}});
  auto first = Piece(1), late = Piece(2);
  Tap(first);
  Tap(late);
  EXPECT_EQ(TypeOf(late), PieceMoveType::PickToStock);
  Land(first);
  Run(2.1f);  // the sweep finds only a piece in flight and skips it
  EXPECT_EQ(TypeOf(late), PieceMoveType::PickToStock);
  Land(late);
  ASSERT_TRUE(Flying(late));
  EXPECT_EQ(TypeOf(late), PieceMoveType::StockToOrder);
  EXPECT_EQ(Stock().StockPieceModels()[0], nullptr);
  EXPECT_EQ(Count(GlobalEventName::GameOver), 0);
}

TEST_F(ControllerTest, ClearIsDecidedWhenTheLastPieceLandsAndTheLaterFailureIsIgnored) {
  Start({{1, 1}, {2, 1}});
  auto a = Piece(1), b = Piece(2);
  Tap(a);
  Land(a);
  Run(2.1f);
  Tap(b);
  EXPECT_TRUE(Order().CheckAllClearOrders());
  EXPECT_EQ(Count(GlobalEventName::Clear), 0) << "not at the tap";
  Land(b);
  EXPECT_EQ(Count(GlobalEventName::Clear), 1);
  EXPECT_EQ(State(), GameStateType::GameClear);
  engine::rx::MessageBroker::Default().Publish(GlobalEventName::GameOver);
  EXPECT_EQ(State(), GameStateType::GameClear);
  Run(1.9f);
  EXPECT_FALSE(ui->_gameClearPanel->activeSelf());
  Run(0.2f);  // ClearDuration 2 s
  EXPECT_TRUE(ui->_gameClearPanel->activeSelf());
  Run(5);
  EXPECT_FALSE(ui->_gameOverPanel->activeSelf());
}

TEST_F(ControllerTest, ResultDelaysFollowTheDurationRate) {
  Start({{1, 1}});
  tuning->data.DurationRate = 2;
  auto a = Piece(1);
  Tap(a);
  Land(a);
  Run(3.9f);
  EXPECT_FALSE(ui->_gameClearPanel->activeSelf());
  Run(0.2f);  // 2 s × 2
  EXPECT_TRUE(ui->_gameClearPanel->activeSelf());
}

TEST_F(ControllerTest, StuckStockAfterTheSweepLosesTheStage) {
  // The advance is pending while the stock fills with kinds the next order does not want.
  Start({{1, 1}, {2, 1}}, 3);
  auto first = Piece(1);
  std::vector<ControllerFixture::PieceRef> p = {Piece(3), Piece(3), Piece(4)};
  Tap(first);
  for (auto& x : p) Tap(x);
  for (auto& x : p) Land(x);
  EXPECT_EQ(Count(GlobalEventName::GameOver), 0);
  Land(first);
  Run(2.1f);
  EXPECT_EQ(Count(GlobalEventName::GameOver), 1) << "the sweep moved nothing and nothing can";
  EXPECT_EQ(State(), GameStateType::GameOver);
  Run(3.1f);
  EXPECT_TRUE(ui->_gameOverPanel->activeSelf());
}

TEST_F(ControllerTest, NoStuckOutcomeWhileAPieceIsStillFlyingToTheStock) {
  Start({{1, 1}, {2, 1}}, 3);
  auto first = Piece(1), x = Piece(3), y = Piece(3), z = Piece(4);
  Tap(first);
  Tap(x);
  Tap(y);
  Tap(z);
  Land(x);
  Land(y);
  Land(first);
  Run(2.1f);
  EXPECT_EQ(Count(GlobalEventName::GameOver), 0) << "z is still on its way";
  Land(z);  // its own landing runs the failure check
  EXPECT_EQ(Count(GlobalEventName::GameOver), 1);
}

}  // namespace
