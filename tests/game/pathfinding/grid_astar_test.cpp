// Grid A*: the routes its rules define, its limits and errors, and the heap's agreement with a
// literal scan of the open list.

#include <gtest/gtest.h>

#include <random>
#include <set>
#include <string>
#include <vector>

#include "game/pathfinding/pathfinding.h"
#include "tests/game/pathfinding/literal_grid_search.h"

using Torvane::AStar;
using Torvane::Vector2Int;

namespace {

using Route = std::vector<Vector2Int>;

// Pops the stack in travel order.
Route Popped(std::stack<Vector2Int> s) {
  Route r;
  for (; !s.empty(); s.pop()) r.push_back(s.top());
  return r;
}

// A grid drawn as text, row 0 at the top of the list: '#' blocked, '.' open.
struct Grid {
  std::vector<std::string> rows;
  Vector2Int size() const {
    return {static_cast<int>(rows.empty() ? 0 : rows[0].size()), static_cast<int>(rows.size())};
  }
  bool Blocked(Vector2Int c) const { return rows[c.y][c.x] == '#'; }
};

struct RouteCase {
  const char* name;
  Grid grid;
  Vector2Int start, goal;
  std::optional<Route> route;  // none: no route
};

void PrintTo(const RouteCase& c, std::ostream* os) {
  *os << c.name;
}

class GridRoutes : public ::testing::TestWithParam<RouteCase> {};

TEST_P(GridRoutes, FollowTheNeighbourOrderTheFirstOpenRuleAndTheTieBreaks) {
  const RouteCase& c = GetParam();
  AStar search;
  auto route = search.GetRoute(c.grid.size(), c.start, c.goal,
                               [&](Vector2Int cell) { return c.grid.Blocked(cell); });
  ASSERT_EQ(route.has_value(), c.route.has_value());
  if (route) {
    EXPECT_EQ(Popped(*route), *c.route);
  }
}

const Grid kOpen3{{"...", "...", "..."}};

INSTANTIATE_TEST_SUITE_P(
    Cases, GridRoutes,
    ::testing::Values(
        RouteCase{"StartIsGoalGivesAnEmptyRoute", kOpen3, {1, 1}, {1, 1}, Route{}},
        RouteCase{"ThreeByThreeAlongTheRow", kOpen3, {0, 0}, {2, 0}, Route{{1, 0}, {2, 0}}},
        // (1, 0) and (0, 1) tie on score and cost; (1, 0) was opened first, so it is expanded
        // first and the cells it opens keep it as their parent.
        RouteCase{
            "TiesGoRightBeforeUp", kOpen3, {0, 0}, {2, 2}, Route{{1, 0}, {2, 0}, {2, 1}, {2, 2}}},
        RouteCase{
            "TiesGoLeftBeforeDown", kOpen3, {2, 2}, {0, 0}, Route{{1, 2}, {0, 2}, {0, 1}, {0, 0}}},
        RouteCase{"BlockedGoalIsStillEntered",
                  Grid{{"..#", "...", "..."}},
                  {0, 0},
                  {2, 0},
                  Route{{1, 0}, {2, 0}}},
        RouteCase{"AroundAWall",
                  Grid{{".#.", ".#.", "..."}},
                  {0, 0},
                  {2, 0},
                  Route{{0, 1}, {0, 2}, {1, 2}, {2, 2}, {2, 1}, {2, 0}}},
        RouteCase{
            "WalledOffGoalHasNoRoute", Grid{{".#.", "##.", "..."}}, {0, 0}, {2, 2}, std::nullopt},
        RouteCase{"GoalOutsideTheGridIsNeverReached", kOpen3, {0, 0}, {5, 1}, std::nullopt},
        RouteCase{"GoalJustOutsideTheEdge", kOpen3, {2, 1}, {3, 1}, std::nullopt},
        RouteCase{"StartOutsideTheGridStillSearchesInside",
                  kOpen3,
                  {-1, 0},
                  {1, 0},
                  Route{{0, 0}, {1, 0}}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(GridAStarTest, TheObstacleTestSeesEveryUnvisitedNeighbourTheGoalIncluded) {
  AStar search;
  std::vector<Vector2Int> tested;
  auto route = search.GetRoute({3, 1}, {0, 0}, {2, 0}, [&](Vector2Int c) {
    tested.push_back(c);
    return false;
  });
  ASSERT_TRUE(route);
  EXPECT_EQ(tested, (std::vector<Vector2Int>{{1, 0}, {2, 0}}));
  EXPECT_EQ(search.lastSteps(), 2);
}

// A serpentine corridor: rows of wall with a gap at alternate ends. The route is about
// width x (height / 2) cells long, and every step of the search advances one cell along it.
std::function<bool(Vector2Int)> Serpentine(int width) {
  return [width](Vector2Int c) {
    if (c.y % 2 == 0) return false;
    const bool gap_right = (c.y / 2) % 2 == 0;
    return gap_right ? c.x != width - 1 : c.x != 0;
  };
}

TEST(GridAStarTest, StopsAfterTwelveHundredStepsEvenWhenARouteExists) {
  AStar search;
  // 21 corridors of 30 cells: about 630 steps, within the limit.
  auto near = search.GetRoute({30, 41}, {0, 0}, {0, 40}, Serpentine(30));
  ASSERT_TRUE(near);
  EXPECT_GT(near->size(), 600u);
  EXPECT_LE(search.lastSteps(), AStar::SEARCH_MAX);
  // 21 corridors of 60 cells: the route exists but needs more than 1200 steps.
  EXPECT_FALSE(search.GetRoute({60, 41}, {0, 0}, {0, 40}, Serpentine(60)));
  EXPECT_EQ(search.lastSteps(), AStar::SEARCH_MAX + 1);
  // An open grid larger than the limit with the goal outside it.
  EXPECT_FALSE(search.GetRoute({50, 50}, {0, 0}, {60, 60}, [](Vector2Int) { return false; }));
  EXPECT_EQ(search.lastSteps(), AStar::SEARCH_MAX + 1);
}

TEST(GridAStarTest, TheNodeArrayIsReusedAndResetBetweenCalls) {
  AStar search;
  auto none = [](Vector2Int) { return false; };
  const Route first = Popped(*search.GetRoute({3, 3}, {0, 0}, {2, 2}, none));
  // A different size, then the first size again: the old nodes must not leak into the route.
  ASSERT_TRUE(search.GetRoute({5, 2}, {4, 1}, {0, 0}, none));
  EXPECT_EQ(Popped(*search.GetRoute({3, 3}, {0, 0}, {2, 2}, none)), first);
  EXPECT_EQ(Popped(*search.GetRoute({3, 3}, {0, 0}, {2, 2}, none)), first);

  AStar::NodeMap map;
  EXPECT_FALSE(map.IsInside(0, 0)) << "no array before the first reset";
  map.Reset(2, 3);
  EXPECT_TRUE(map.IsInside(1, 2));
  EXPECT_FALSE(map.IsInside(2, 0));
  EXPECT_EQ(map.Get(-1, 0), nullptr);
  AStar::Node n;
  n.Open({1, 2}, 4, nullptr, {0, 0});
  EXPECT_EQ(n.HeuristicCost(), 3);
  ASSERT_NE(map.Set(n), nullptr);
  EXPECT_EQ(map.Get(1, 2)->Cost(), 4);
  n.Open({5, 5}, 1, nullptr, {0, 0});
  EXPECT_EQ(map.Set(n), nullptr) << "a node outside the grid is not stored";
  map.Reset(2, 3);
  EXPECT_EQ(map.Get(1, 2)->Status(), AStar::NodeStatus::None);
  EXPECT_EQ(map.Get(1, 2)->Grid(), Vector2Int(0, 0));
}

TEST(GridAStarTest, AMissingObstacleTestOrANegativeSizeIsAClearError) {
  AStar search;
  EXPECT_THROW(
      {
        try {
          (void)search.GetRoute({3, 3}, {0, 0}, {2, 2}, nullptr);
        } catch (const std::invalid_argument& e) {
          EXPECT_NE(std::string(e.what()).find("obstacle test is missing"), std::string::npos);
          throw;
        }
      },
      std::invalid_argument);
  EXPECT_THROW((void)search.GetRoute({-1, 3}, {0, 0}, {2, 2}, [](Vector2Int) { return false; }),
               std::invalid_argument);
}

// The heap must give exactly the literal scan's routes and step counts, over random grids that
// include blocked goals, goals and starts outside the grid, and searches that hit the limit.
TEST(GridAStarTest, HeapSearchGivesTheLiteralScansRoutesOnThousandsOfRandomGrids) {
  std::mt19937 rng(20261224);
  AStar heap;
  torvane_test::LiteralGridSearch literal;
  int found = 0, limited = 0, outside = 0, blocked_goal = 0;
  constexpr int kCases = 4000;
  for (int i = 0; i < kCases; ++i) {
    // Mostly small grids; one in ten large enough to reach the step limit.
    const bool large = i % 10 == 0;
    std::uniform_int_distribution<int> side(1, large ? 60 : 14);
    const Vector2Int size{side(rng), side(rng)};
    const float density = std::uniform_real_distribution<float>(0, 0.45f)(rng);
    std::vector<char> cells(static_cast<std::size_t>(size.x) * size.y);
    for (char& c : cells) c = std::uniform_real_distribution<float>(0, 1)(rng) < density;
    auto blocked = [&](Vector2Int c) {
      return cells[static_cast<std::size_t>(c.y) * size.x + c.x] != 0;
    };
    auto cell = [&](int extra) {
      return Vector2Int{std::uniform_int_distribution<int>(-extra, size.x - 1 + extra)(rng),
                        std::uniform_int_distribution<int>(-extra, size.y - 1 + extra)(rng)};
    };
    const Vector2Int start = cell(i % 7 == 0 ? 1 : 0);
    const Vector2Int goal = cell(i % 5 == 0 ? 2 : 0);
    const bool goal_inside = goal.x >= 0 && goal.y >= 0 && goal.x < size.x && goal.y < size.y;
    if (!goal_inside)
      ++outside;
    else if (blocked(goal))
      ++blocked_goal;

    auto a = heap.GetRoute(size, start, goal, blocked);
    auto b = literal.GetRoute(size, start, goal, blocked);
    ASSERT_EQ(a.has_value(), b.has_value()) << "case " << i;
    ASSERT_EQ(heap.lastSteps(), literal.steps()) << "case " << i;
    if (a) {
      ASSERT_EQ(Popped(*a), Popped(*b)) << "case " << i;
      ++found;
    }
    if (heap.lastSteps() > AStar::SEARCH_MAX) ++limited;
  }
  // The sample must exercise every kind of end, or the agreement proves little.
  EXPECT_GT(found, kCases / 4);
  EXPECT_GT(limited, 10);
  EXPECT_GT(outside, 100);
  EXPECT_GT(blocked_goal, 50);
}

}  // namespace
