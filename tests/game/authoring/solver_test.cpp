// The stage solver and validator on small boards made by hand: covers from plate outlines
// (pinned, hanging at rest, gone), the stock and order rules, exhaustive proofs of no solution,
// and the validator's lines.

#include <gtest/gtest.h>

#include "game/authoring/board.h"
#include "game/authoring/solver.h"
#include "game/authoring/validator.h"
#include "tests/common/param_name.h"

using namespace Torvane::authoring;

namespace {

Polygon Box(float x0, float y0, float x1, float y1) {
  return {{x0, y0}, {x1, y0}, {x1, y1}, {x0, y1}};
}
Polygon Dot(engine::Vector2 c) {
  return {{c.x - 0.2f, c.y - 0.2f},
          {c.x + 0.2f, c.y - 0.2f},
          {c.x + 0.2f, c.y + 0.2f},
          {c.x - 0.2f, c.y + 0.2f}};
}

int AddPlate(Board& b, const char* name, int layer, Polygon outline,
             std::vector<std::pair<int, engine::Vector2>> pieces) {
  const int q = static_cast<int>(b.plates.size());
  BoardPlate plate{name, layer, std::move(outline), {}};
  for (auto [kind, at] : pieces) {
    plate.pieces.push_back(static_cast<int>(b.pieces.size()));
    b.pieces.push_back({std::string(name) + "/Piece" + std::to_string(plate.pieces.size() - 1),
                        kind, layer, q, at, Dot(at)});
  }
  b.plates.push_back(std::move(plate));
  return q;
}

// A wide bar on top (layer 0) over a small plate below (layer 1) whose pieces sit under the bar's
// middle, away from the bar's own pieces at its ends.
Board TwoLayers(int stock) {
  Board b;
  b.stockCount = stock;
  b.stopZoneTop = -20;
  AddPlate(b, "Top", 0, Box(-3, -0.5, 3, 0.5), {{0, {-2.5f, 0}}, {0, {2.5f, 0}}});
  AddPlate(b, "Under", 1, Box(-1, -1, 1, 1), {{1, {-0.5f, 0}}, {1, {0.5f, 0}}});
  return b;
}

TEST(SolverTest, PlatesCoverWhilePinnedHangStraightDownFromTheirLastPieceAndGoWhenEmpty) {
  Board b = TwoLayers(5);
  std::vector<bool> out(4, false);
  EXPECT_TRUE(Tappable(b, out, 0)) << "the top layer is never covered";
  EXPECT_FALSE(Tappable(b, out, 2)) << "under the pinned bar";
  out[0] = true;  // the bar hangs from its right end and may still swing over the middle
  EXPECT_FALSE(Tappable(b, out, 2));
  out[1] = true;  // gone
  EXPECT_TRUE(Tappable(b, out, 2));
  out[1] = false;
  const Polygon hung = HangingAtRest(b.plates[0].outline, {2.5f, 0});
  const engine::Vector2 c = Centroid(hung);
  EXPECT_NEAR(c.x, 2.5f, 1e-4f);
  EXPECT_NEAR(c.y, -2.5f, 1e-4f);
  // A piece below the hanging bar is covered now, though the pinned bar never covered it.
  Board below = b;
  AddPlate(below, "Low", 1, Box(2, -4, 3, -2), {{1, {2.5f, -3}}});
  std::vector<bool> o5(5, false);
  EXPECT_TRUE(Tappable(below, o5, 4));
  o5[0] = true;
  EXPECT_FALSE(Tappable(below, o5, 4));
  o5[1] = true;  // empty: gone
  EXPECT_TRUE(Tappable(below, o5, 4));
}

struct SolveCase {
  const char* name;
  int stock;
  std::vector<BoardOrder> orders;
  SolveResult::Outcome outcome;
};
TORVANE_PRINT_CASE_AS_NAME(SolveCase)

class SolveTest : public ::testing::TestWithParam<SolveCase> {};

TEST_P(SolveTest, FindsAWinningSequenceOrProvesThereIsNone) {
  const SolveCase& c = GetParam();
  Board b = TwoLayers(c.stock);
  b.orders = c.orders;
  const SolveResult r = Solve(b, 10);
  EXPECT_EQ(r.outcome, c.outcome);
  EXPECT_GT(r.states, 0);
  if (r.outcome == SolveResult::Outcome::Solved) {
    EXPECT_EQ(Replay(b, r.taps), static_cast<int>(b.orders.size())) << "the taps win by the rules";
    const std::string script = ScriptFor(b, r.taps);
    EXPECT_NE(script.find("\"tap\": \"Top/Piece0\""), std::string::npos) << script;
  }
}

INSTANTIATE_TEST_SUITE_P(
    Boards, SolveTest,
    ::testing::Values(
        // The bar's pieces first, straight into their order.
        SolveCase{"BarFirst", 1, {{0, 2}, {1, 2}}, SolveResult::Outcome::Solved},
        // The lower kind is wanted first: both bar pieces wait in the stock until the plate
        // below is cleared.
        SolveCase{"StockHolds", 3, {{1, 2}, {0, 2}}, SolveResult::Outcome::Solved},
        // The same with two slots: the second piece into the stock fills it.
        SolveCase{"StockTooSmall", 2, {{1, 2}, {0, 2}}, SolveResult::Outcome::NoSolution},
        // More pieces of a kind wanted than the stage has.
        SolveCase{"TooFewPieces", 5, {{0, 3}, {1, 2}}, SolveResult::Outcome::NoSolution}),
    [](const ::testing::TestParamInfo<SolveCase>& i) { return std::string(i.param.name); });

TEST(ValidatorTest, ReportsKindCountsFallPathsAndPiecesThatStayCovered) {
  Board b = TwoLayers(5);
  b.orders = {{0, 2}, {1, 2}};
  EXPECT_TRUE(CheckBoard(b).empty()) << ::testing::PrintToString(CheckBoard(b));

  Board counts = b;
  counts.orders = {{0, 3}, {1, 1}};
  const auto lines = CheckBoard(counts);
  ASSERT_EQ(lines.size(), 2u) << ::testing::PrintToString(lines);
  EXPECT_EQ(lines[0], "kind 0: the orders want 3 pieces but the stage has 2");
  EXPECT_EQ(lines[1], "kind 1: 2 pieces but the orders take 1; the rest could only fill the stock");

  // A plate of the bar's layer right below one of its ends: the hanging bar falls onto it.
  Board fall = b;
  AddPlate(fall, "Shelf", 0, Box(2, -6, 3.5f, -5), {{1, {2.2f, -5.5f}}, {1, {3.2f, -5.5f}}});
  fall.orders = {{0, 2}, {1, 4}};
  const auto falls = CheckBoard(fall);
  ASSERT_EQ(falls.size(), 1u) << ::testing::PrintToString(falls);
  EXPECT_EQ(falls[0], "Top: its fall path crosses Shelf (same layer)");

  // A plate that never drops keeps what lies under it covered for good.
  Board stuck = b;
  stuck.plates[0].drops = false;
  const auto covered = CheckBoard(stuck);
  ASSERT_EQ(covered.size(), 2u) << ::testing::PrintToString(covered);
  EXPECT_EQ(covered[0], "Under/Piece0: covered even with every other piece gone");
}

}  // namespace
