// Grid A* on 64 x 64 grids with 20 % obstacles: the heap search against a literal scan of the
// open list (the same routes) and against a plain breadth-first search (shortest routes). The
// heap benchmark also counts how often the search's route is longer than the shortest one: the
// first-open rule never revises a cell's parent, so it may be.

#include <benchmark/benchmark.h>

#include <cstdint>
#include <deque>
#include <random>
#include <vector>

#include "game/pathfinding/pathfinding.h"
#include "tests/game/pathfinding/literal_grid_search.h"

using Torvane::AStar;
using Torvane::Vector2Int;

namespace {

constexpr int kSide = 64;
constexpr int kCases = 200;
constexpr int kQualityCases = 3000;

struct Case {
  std::vector<char> blocked;
  Vector2Int start, goal;
  bool Blocked(Vector2Int c) const { return blocked[static_cast<std::size_t>(c.y) * kSide + c.x]; }
};

// Seeded grids with open start and goal cells at least a quarter of the grid apart.
std::vector<Case> MakeCases(std::size_t count, unsigned seed) {
  std::mt19937 rng(seed);
  std::vector<Case> out;
  while (out.size() < count) {
    Case c;
    c.blocked.resize(kSide * kSide);
    for (char& b : c.blocked) b = rng() % 100 < 20;
    auto cell = [&] {
      return Vector2Int{static_cast<int>(rng() % kSide), static_cast<int>(rng() % kSide)};
    };
    c.start = cell();
    c.goal = cell();
    if (c.Blocked(c.start) || c.Blocked(c.goal)) continue;
    if (std::abs(c.start.x - c.goal.x) + std::abs(c.start.y - c.goal.y) < kSide / 4) continue;
    out.push_back(std::move(c));
  }
  return out;
}

// Argument 1: the goal moved just outside the grid, so that every search runs to the step limit
// with the largest open list.
const std::vector<Case>& Cases(bool outside = false) {
  static const std::vector<Case> inside = MakeCases(kCases, 64);
  static const std::vector<Case> beyond = [] {
    std::vector<Case> out = MakeCases(kCases, 64);
    for (Case& c : out) c.goal = {kSide, c.goal.y};
    return out;
  }();
  return outside ? beyond : inside;
}

// Moves on a shortest route, or -1: breadth first in the search's neighbour order.
int BreadthFirst(const Case& c, std::vector<int>& dist, std::deque<Vector2Int>& queue) {
  dist.assign(kSide * kSide, -1);
  queue.clear();
  auto at = [](Vector2Int p) { return static_cast<std::size_t>(p.y) * kSide + p.x; };
  dist[at(c.start)] = 0;
  queue.push_back(c.start);
  while (!queue.empty()) {
    const Vector2Int p = queue.front();
    queue.pop_front();
    if (p == c.goal) return dist[at(p)];
    for (const Vector2Int& d : AStar::_searchPos) {
      const Vector2Int n = p + d;
      if (n.x < 0 || n.y < 0 || n.x >= kSide || n.y >= kSide || dist[at(n)] >= 0) continue;
      if (c.Blocked(n) && n != c.goal) continue;
      dist[at(n)] = dist[at(p)] + 1;
      queue.push_back(n);
    }
  }
  return -1;
}

// One route per iteration over the case set, searched by `search`.
template <class Search>
void RunRoutes(benchmark::State& state, Search& search) {
  const auto& cases = Cases(state.range(0) != 0);
  std::size_t i = 0;
  for (auto _ : state) {
    const Case& c = cases[i++ % cases.size()];
    auto route = search.GetRoute({kSide, kSide}, c.start, c.goal,
                                 [&c](Vector2Int p) { return c.Blocked(p); });
    benchmark::DoNotOptimize(route);
  }
  state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations()));
}

void BM_HeapAStar(benchmark::State& state) {
  AStar search;
  RunRoutes(state, search);
  if (state.range(0) != 0) return;

  // Route quality over a larger set, once.
  std::vector<int> dist;
  std::deque<Vector2Int> queue;
  int reachable = 0, found = 0, longer = 0, limited = 0;
  long extra = 0;
  for (const Case& c : MakeCases(kQualityCases, 65)) {
    const int shortest = BreadthFirst(c, dist, queue);
    auto route = search.GetRoute({kSide, kSide}, c.start, c.goal,
                                 [&c](Vector2Int p) { return c.Blocked(p); });
    if (shortest >= 0) ++reachable;
    if (!route) {
      if (shortest >= 0) ++limited;
      continue;
    }
    ++found;
    const int moves = static_cast<int>(route->size());
    if (moves > shortest) {
      ++longer;
      extra += moves - shortest;
    }
  }
  state.counters["reachable"] = reachable;
  state.counters["found"] = found;
  state.counters["longer_pct"] = found ? 100.0 * longer / found : 0;
  state.counters["extra_moves"] = longer ? static_cast<double>(extra) / longer : 0;
  state.counters["cut_by_limit"] = limited;
}
BENCHMARK(BM_HeapAStar)->Arg(0)->Arg(1);

void BM_LiteralScanAStar(benchmark::State& state) {
  torvane_test::LiteralGridSearch search;
  RunRoutes(state, search);
}
BENCHMARK(BM_LiteralScanAStar)->Arg(0)->Arg(1);

void BM_BreadthFirst(benchmark::State& state) {
  const auto& cases = Cases();
  std::vector<int> dist;
  std::deque<Vector2Int> queue;
  std::size_t i = 0;
  for (auto _ : state)
    benchmark::DoNotOptimize(BreadthFirst(cases[i++ % cases.size()], dist, queue));
  state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations()));
}
BENCHMARK(BM_BreadthFirst);

}  // namespace

BENCHMARK_MAIN();
