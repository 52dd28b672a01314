// The stage's rules on the models alone: routing counts, the row advance, stock slots, plates
// reporting hanging and dropping, and the terminal game states.

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "game/model/piece_model.h"
#include "game/model/plate_model.h"
#include "game/stage/in_game_scene_model.h"
#include "tests/common/tuning.h"

using namespace Torvane;
using engine::Vector3;

namespace {

// Makes a piece that is on no plate yet; constructing a PlateModel with it is what ties the two
// together. The shared pointer lets a test keep a piece after a plate or the stock has let it go.
std::shared_ptr<PieceModel> Piece(int id, Vector3 at = {0, 0, 0}) {
  return std::make_shared<PieceModel>(id, 0, at);
}

// Two orders: three pieces of kind 1, then one of kind 2. CheckInToCurrentOrder counts a matching
// piece, and CheckClearCurrentOrder is more than a query: when the count is full it moves to the
// next order, resets the count and marks the advance as pending. Check-ins are refused until
// NextOrderMoveEnd is called.
TEST(OrderModelTest, CountsPiecesInAndAdvancesWhenTheOrderIsFull) {
  engine::Runtime rt;
  torvane_test::Tuning tuning({{1, 3, 1, {}, {}}, {2, 1, 1, {}, {}}});
  OrderModel order;
  EXPECT_EQ(order.ClearOrderIndex(), 2);
  EXPECT_EQ(&order.Orders(), &tuning.stock.Orders) << "the asset's own array";

  EXPECT_FALSE(order.CheckInToCurrentOrder(2)) << "another kind";
  EXPECT_EQ(order.CurrentOrderStockCount(), 0);
  for (int i = 0; i < 2; ++i) {
    EXPECT_TRUE(order.CheckInToCurrentOrder(1));
    EXPECT_FALSE(order.CheckClearCurrentOrder());
  }
  EXPECT_TRUE(order.CheckInToCurrentOrder(1));
  EXPECT_EQ(order.CurrentOrderStockCount(), 3);
  EXPECT_TRUE(order.CheckClearCurrentOrder());
  EXPECT_EQ(order.CurrentOrderIndex(), 1);
  EXPECT_EQ(order.CurrentOrderStockCount(), 0);
  EXPECT_TRUE(order.IsNextOrderMove());
  EXPECT_EQ(order.CurrentOrder().PieceId, 2);

  // While the advance is pending even the right kind is refused and not counted.
  EXPECT_FALSE(order.CheckInToCurrentOrder(2));
  EXPECT_EQ(order.CurrentOrderStockCount(), 0);
  order.NextOrderMoveEnd();
  EXPECT_TRUE(order.CheckInToCurrentOrder(2));
  // The last order is already full here, but all orders count as cleared only after
  // CheckClearCurrentOrder has moved the index past it.
  EXPECT_FALSE(order.CheckAllClearOrders());
  EXPECT_TRUE(order.CheckClearCurrentOrder());

  // After the last order: index N, the current order stays on the last, the advance stays on.
  EXPECT_EQ(order.CurrentOrderIndex(), 2);
  // Index 2 is past the end of the two orders, so CurrentOrder must not use it directly as a
  // subscript.
  EXPECT_EQ(&order.CurrentOrder(), &tuning.stock.Orders[1]);
  EXPECT_TRUE(order.CheckAllClearOrders());
  EXPECT_TRUE(order.IsNextOrderMove());
}

// The constructor itself throws, so a model without a current order never exists.
TEST(OrderModelTest, NoOrdersIsAnErrorNotACrash) {
  engine::Runtime rt;
  torvane_test::Tuning tuning(std::vector<OrderData>{});
  EXPECT_THROW(OrderModel{}, std::out_of_range);
}

// Five slots. The first four pieces take 0 to 3, and taking p[2] out leaves a hole at 2. The next
// check-in fills that hole, the one after it takes slot 4, and the stock is full.
// CurrentStockIndex is the slot filled last, not the number of pieces.
TEST(StockModelTest, FillsLowestFreeSlotFirstAndEmptiesInPlace) {
  engine::Runtime rt;
  torvane_test::Tuning tuning({{1, 1, 1, {}, {}}}, 5);
  StockModel stock;
  std::vector<std::shared_ptr<PieceModel>> p;
  for (int i = 0; i < 6; ++i) p.push_back(Piece(i));
  for (int i = 0; i < 4; ++i) stock.AddPiece(p[i]);  // slots 0..3
  stock.OutPiece(p[2].get());
  EXPECT_EQ(stock.StockPieceModels()[2], nullptr);
  EXPECT_EQ(stock.StockPieceModels()[1], p[1]) << "pieces never shift";
  EXPECT_EQ(stock.CurrentStockIndex(), 3) << "OutPiece leaves the index";

  EXPECT_TRUE(stock.CheckInToStock(p[4]));
  EXPECT_EQ(stock.CurrentStockIndex(), 2);
  EXPECT_FALSE(stock.CheckMaxStock());
  EXPECT_TRUE(stock.CheckInToStock(p[5]));
  EXPECT_EQ(stock.CurrentStockIndex(), 4);
  EXPECT_TRUE(stock.CheckMaxStock());

  auto extra = Piece(9);
  // When full, CheckInToStock answers false and changes nothing, whereas AddPiece below throws.
  // OutPiece throws for a piece that is not in the stock.
  EXPECT_FALSE(stock.CheckInToStock(extra));
  EXPECT_EQ(stock.CurrentStockIndex(), 4);
  for (const auto& s : stock.StockPieceModels()) EXPECT_NE(s, extra);

  // Broken preconditions are reported, not undefined.
  EXPECT_THROW(stock.AddPiece(extra), std::out_of_range);
  EXPECT_THROW(stock.OutPiece(extra.get()), std::out_of_range);
}

// With zero slots the stock is empty and full at once, and a check-in is refused rather than
// reported as an error.
TEST(StockModelTest, NoSlotsIsAlwaysFull) {
  engine::Runtime rt;
  torvane_test::Tuning tuning({{1, 1, 1, {}, {}}}, 0);
  StockModel stock;
  EXPECT_TRUE(stock.StockPieceModels().empty());
  EXPECT_TRUE(stock.CheckMaxStock());
  EXPECT_FALSE(stock.CheckInToStock(Piece(1)));
}

// Removals drive both events: the one that leaves a single piece reports hanging with that piece's
// position, here 3, 4, 5, and the one that leaves none reports the drop.
TEST(PlateModelTest, HangsAtOnePieceLeftAndDropsAtNone) {
  auto a = Piece(1, {1, 0, 0}), b = Piece(1, {2, 0, 0}), c = Piece(1, {3, 4, 5});
  PlateModel plate({a, b, c}, 2);
  EXPECT_EQ(a->Plate(), &plate);
  EXPECT_EQ(c->Plate(), &plate);

  std::vector<Vector3> hangs;
  int drops = 0;
  auto h = plate.OnHanging().Subscribe([&](const Vector3& v) { hangs.push_back(v); });
  auto d = plate.OnDrop().Subscribe([&] { ++drops; });

  plate.RemovePiece(a.get());
  EXPECT_TRUE(hangs.empty());
  // Must be ignored. Counting it as a second removal would report hanging while two pieces are
  // still there.
  plate.RemovePiece(a.get());  // not on the plate any more
  EXPECT_TRUE(hangs.empty());
  EXPECT_EQ(plate.Pieces().size(), 2u);
  plate.RemovePiece(b.get());
  ASSERT_EQ(hangs.size(), 1u);
  EXPECT_EQ(hangs[0], Vector3(3, 4, 5));
  EXPECT_EQ(drops, 0);
  plate.RemovePiece(c.get());
  EXPECT_EQ(drops, 1);
  EXPECT_EQ(hangs.size(), 1u);
  EXPECT_EQ(c->Plate(), &plate) << "a piece keeps its plate after leaving it";
}

// Hanging belongs to a removal that leaves one piece. The only removal here goes from one to none,
// so that step never occurs.
TEST(PlateModelTest, SinglePiecePlateOnlyDrops) {
  auto a = Piece(1);
  PlateModel plate({a}, 0);
  int hangs = 0, drops = 0;
  auto h = plate.OnHanging().Subscribe([&](const Vector3&) { ++hangs; });
  auto d = plate.OnDrop().Subscribe([&] { ++drops; });
  plate.RemovePiece(a.get());
  EXPECT_EQ(hangs, 0);
  EXPECT_EQ(drops, 1);
}

// Follows pieces from plate to stock to order. A pick first takes the piece off its plate, then
// sends a move request carrying an onEnd callback; the test calls onEnd by hand to finish the
// move. The moving flag lasts from the request until onEnd.
TEST(PieceModelTest, MovesSetFlagsLeaveThePlateFirstAndEndBeforeTheContinuation) {
  auto a = Piece(1), b = Piece(1);
  PlateModel plate({a, b}, 0);
  engine::SceneObject slot("Slot");
  engine::Transform* target = &slot.transform();

  std::vector<std::string> order;
  auto h = plate.OnHanging().Subscribe([&](const Vector3&) { order.push_back("hang"); });
  std::vector<PieceMoveRequest> moves;
  auto m = a->OnMove().Subscribe([&](const PieceMoveRequest& r) {
    order.push_back("move");
    // Copied, because the test calls onEnd long after the subscriber has returned.
    moves.push_back(r);
  });

  // Starts true so that only a continuation that really ran, after the moving flag was cleared,
  // can turn it false.
  bool sawMoving = true;
  a->PickToStock(target, [&] { sawMoving = a->IsMoveing(); });
  EXPECT_EQ(order, (std::vector<std::string>{"hang", "move"})) << "plate reacts before the move";
  ASSERT_EQ(moves.size(), 1u);
  EXPECT_EQ(moves[0].type, PieceMoveType::PickToStock);
  EXPECT_EQ(moves[0].target, target);
  EXPECT_TRUE(a->IsPicking());
  EXPECT_TRUE(a->IsMoveing());
  EXPECT_FALSE(a->IsOrder());
  moves[0].onEnd();
  EXPECT_FALSE(sawMoving) << "EndMove runs before the continuation";

  a->StockToOrder(target, nullptr);
  ASSERT_EQ(moves.size(), 2u);
  EXPECT_EQ(moves[1].type, PieceMoveType::StockToOrder);
  EXPECT_TRUE(a->IsOrder());
  // Only b is left on the plate. The piece still remembers its plate, so a move from the stock
  // must not try to leave it again.
  EXPECT_EQ(plate.Pieces().size(), 1u) << "from the stock no plate is touched";
  moves[1].onEnd();  // a null continuation is fine
  EXPECT_FALSE(a->IsMoveing());

  b->PickToOrder(target, nullptr);
  EXPECT_TRUE(b->IsOrder());
  EXPECT_TRUE(plate.Pieces().empty());

  auto loose = Piece(3);
  // A pick starts by leaving a plate, and this piece was never given one.
  EXPECT_THROW(loose->PickToStock(target, nullptr), std::logic_error);
}

// Once GameOver or GameClear is reached, later changes are ignored, whether back to Playing or to
// the other end state. Each round makes a new model, since a finished one cannot be set back to
// Ready.
TEST(InGameSceneModelTest, StartsReadyAndEndStatesAreTerminal) {
  engine::Runtime rt;
  torvane_test::Tuning tuning{std::vector<OrderData>{{1, 2, 1, {}, {}}}};
  struct Case {
    GameStateType end, later;
  };
  for (Case c : {Case{GameStateType::GameOver, GameStateType::Playing},
                 Case{GameStateType::GameClear, GameStateType::GameOver}}) {
    InGameSceneModel m;
    EXPECT_EQ(m.StageIndex(), 1);
    EXPECT_EQ(m.GameState().Value(), GameStateType::Ready);
    m.ChangeState(GameStateType::Playing);
    m.ChangeState(c.end);
    m.ChangeState(c.later);
    EXPECT_EQ(m.GameState().Value(), c.end);
  }
}

}  // namespace
