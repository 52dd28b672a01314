#include "game/authoring/solver.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <functional>
#include <unordered_set>

#include <nlohmann/json.hpp>

namespace Torvane::authoring {

namespace {

// Where a plate may lie while some of its pieces are still in: pinned with two or more; with one
// left (when it hangs), anywhere on its swing from where it was pinned to hanging straight down
// from that piece and a little past it, since it may rest against a plate of its own layer or
// still be swinging when the next tap comes; nowhere once empty (when it drops).
void PlateCover(const Board& b, const std::vector<bool>& out, int plate,
                std::vector<Polygon>& cover) {
  cover.clear();
  const BoardPlate& q = b.plates[plate];
  int left = 0, last = -1;
  for (int p : q.pieces)
    if (!out[p]) {
      ++left;
      last = p;
    }
  if (left == 0) {
    if (!q.drops) cover.push_back(q.outline);
    return;
  }
  if (left > 1 || !q.hangs || q.pieces.size() < 2) {
    cover.push_back(q.outline);
    return;
  }
  const engine::Vector2 pivot = b.pieces[last].centre;
  const Polygon rest = HangingAtRest(q.outline, pivot);
  const engine::Vector2 a = Centroid(q.outline) - pivot, z = Centroid(rest) - pivot;
  // To a quarter past the bottom: the overshoot of a damped swing.
  const float swing = std::atan2(a.x * z.y - a.y * z.x, a.x * z.x + a.y * z.y);
  const int steps = std::max(1, static_cast<int>(std::abs(swing) * 1.25f / 0.17f));
  for (int i = 0; i <= steps; ++i) {
    const float t = swing * 1.25f * static_cast<float>(i) / static_cast<float>(steps);
    const float c = std::cos(t), sn = std::sin(t);
    Polygon turned;
    for (const engine::Vector2& v : q.outline) {
      const engine::Vector2 d = v - pivot;
      turned.push_back({pivot.x + c * d.x - sn * d.y, pivot.y + sn * d.x + c * d.y});
    }
    cover.push_back(std::move(turned));
  }
  cover.push_back(rest);
}

struct Rules {
  const Board& b;
  int kinds = 0;

  struct State {
    std::vector<bool> out;
    std::vector<int> stock;  // pieces held, per kind
    int held = 0;
    int order = 0;
    int count = 0;
    std::string Key() const {
      std::string k;
      k.reserve(out.size() / 8 + stock.size() + 8);
      unsigned char byte = 0;
      for (size_t i = 0; i < out.size(); ++i) {
        byte |= static_cast<unsigned char>(out[i]) << (i % 8);
        if (i % 8 == 7 || i + 1 == out.size()) {
          k.push_back(static_cast<char>(byte));
          byte = 0;
        }
      }
      for (int s : stock) k.push_back(static_cast<char>(s));
      k.push_back(static_cast<char>(order));
      k.push_back(static_cast<char>(order >> 8));
      k.push_back(static_cast<char>(count));
      return k;
    }
  };

  explicit Rules(const Board& board) : b(board) {
    for (const auto& p : b.pieces) kinds = std::max(kinds, p.kind + 1);
    for (const auto& o : b.orders) kinds = std::max(kinds, o.kind + 1);
  }

  State Start() const {
    State s;
    s.out.assign(b.pieces.size(), false);
    s.stock.assign(kinds, 0);
    return s;
  }
  bool Won(const State& s) const { return s.order >= static_cast<int>(b.orders.size()); }

  // The stock sends its pieces of the current order's kind, order after order.
  void Sweep(State& s) const {
    while (!Won(s)) {
      const BoardOrder& o = b.orders[s.order];
      while (s.stock[o.kind] > 0 && s.count < o.count) {
        --s.stock[o.kind];
        --s.held;
        ++s.count;
      }
      if (s.count < o.count) return;
      ++s.order;
      s.count = 0;
    }
  }

  // One tap on a settled board; false when it is refused or ends the stage in failure.
  bool Tap(State& s, int p) const {
    if (s.out[p] || s.held >= b.stockCount || !Tappable(b, s.out, p)) return false;
    s.out[p] = true;
    const int kind = b.pieces[p].kind;
    const BoardOrder& o = b.orders[s.order];
    if (kind == o.kind) {
      if (++s.count >= o.count) {
        ++s.order;
        s.count = 0;
        Sweep(s);
      }
      return true;
    }
    ++s.stock[kind];
    ++s.held;
    return s.held < b.stockCount;  // the landing that fills the last slot fails the stage
  }
};

}  // namespace

bool Tappable(const Board& b, const std::vector<bool>& out, int p) {
  const BoardPiece& piece = b.pieces[p];
  std::vector<Polygon> cover;
  for (int q = 0; q < static_cast<int>(b.plates.size()); ++q) {
    if (b.plates[q].layer >= piece.layer) continue;
    PlateCover(b, out, q, cover);
    for (const Polygon& poly : cover) {
      // The tap lands on the centre; the cover test looks at every point of the outline.
      if (Inside(poly, piece.centre)) return false;
      for (const engine::Vector2& v : piece.outline)
        if (Inside(poly, v)) return false;
    }
  }
  return true;
}

SolveResult Solve(const Board& b, double timeLimitSeconds) {
  using Clock = std::chrono::steady_clock;
  const auto start = Clock::now();
  SolveResult r;
  if (b.orders.empty()) {
    r.outcome = SolveResult::Outcome::Solved;
    return r;
  }
  Rules rules(b);
  std::unordered_set<std::string> seen;
  std::vector<int> path;
  bool timedOut = false;

  // Kinds wanted soonest first: the current order's kind, then each later order's.
  auto rank = [&](const Rules::State& s, int kind) {
    for (int i = s.order; i < static_cast<int>(b.orders.size()); ++i)
      if (b.orders[i].kind == kind) return i - s.order;
    return 1 << 20;
  };

  std::function<bool(const Rules::State&)> search = [&](const Rules::State& s) -> bool {
    if (rules.Won(s)) return true;
    if (!seen.insert(s.Key()).second) return false;
    if ((seen.size() & 1023) == 0 &&
        std::chrono::duration<double>(Clock::now() - start).count() > timeLimitSeconds) {
      timedOut = true;
      return false;
    }
    std::vector<int> moves;
    for (int p = 0; p < static_cast<int>(b.pieces.size()); ++p)
      if (!s.out[p] && Tappable(b, s.out, p)) moves.push_back(p);
    std::stable_sort(moves.begin(), moves.end(), [&](int x, int y) {
      return rank(s, b.pieces[x].kind) < rank(s, b.pieces[y].kind);
    });
    for (int p : moves) {
      Rules::State next = s;
      if (!rules.Tap(next, p)) continue;
      path.push_back(p);
      if (search(next)) return true;
      path.pop_back();
      if (timedOut) return false;
    }
    return false;
  };

  const bool solved = search(rules.Start());
  r.states = static_cast<long long>(seen.size());
  r.seconds = std::chrono::duration<double>(Clock::now() - start).count();
  r.outcome = solved
                  ? SolveResult::Outcome::Solved
                  : (timedOut ? SolveResult::Outcome::TimedOut : SolveResult::Outcome::NoSolution);
  if (solved) r.taps = path;
  return r;
}

int Replay(const Board& b, const std::vector<int>& taps) {
  Rules rules(b);
  Rules::State s = rules.Start();
  for (int p : taps)
    if (!rules.Tap(s, p)) return -1;
  return s.order;
}

std::string ScriptFor(const Board& b, const std::vector<int>& taps, int* lastFrame) {
  Rules rules(b);
  Rules::State s = rules.Start();
  nlohmann::json steps = nlohmann::json::array();
  int frame = 30;  // the stage is playing from its second frame
  for (int p : taps) {
    steps.push_back({{"frame", frame}, {"tap", b.pieces[p].path}});
    const int before = s.order;
    rules.Tap(s, p);
    // A settled board: the flight, the plate's swing (longer when the tap leaves it hanging), and
    // per order cleared the row's slide and the sweep of the stock.
    const BoardPlate* plate = b.pieces[p].plate >= 0 ? &b.plates[b.pieces[p].plate] : nullptr;
    int left = 0;
    if (plate)
      for (int q : plate->pieces) left += s.out[q] ? 0 : 1;
    frame += 150 + 150 * (s.order - before) + (left == 1 ? 120 : 0);
  }
  if (lastFrame) *lastFrame = frame;
  return nlohmann::json{{"steps", steps}}.dump(1) + "\n";
}

}  // namespace Torvane::authoring
