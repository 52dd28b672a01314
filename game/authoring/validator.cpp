#include "game/authoring/validator.h"

#include <algorithm>
#include <map>

#include "game/authoring/solver.h"

namespace Torvane::authoring {

namespace {

bool SegmentsCross(engine::Vector2 a, engine::Vector2 b, engine::Vector2 c, engine::Vector2 d) {
  auto cross = [](engine::Vector2 p, engine::Vector2 q, engine::Vector2 r) {
    return (q.x - p.x) * (r.y - p.y) - (q.y - p.y) * (r.x - p.x);
  };
  // Within the box of p-q, for a point known to lie on its line.
  auto onSegment = [](engine::Vector2 p, engine::Vector2 q, engine::Vector2 r) {
    return std::min(p.x, q.x) <= r.x && r.x <= std::max(p.x, q.x) && std::min(p.y, q.y) <= r.y &&
           r.y <= std::max(p.y, q.y);
  };
  const float d1 = cross(c, d, a), d2 = cross(c, d, b), d3 = cross(a, b, c), d4 = cross(a, b, d);
  if (((d1 > 0 && d2 < 0) || (d1 < 0 && d2 > 0)) && ((d3 > 0 && d4 < 0) || (d3 < 0 && d4 > 0)))
    return true;
  return (d1 == 0 && onSegment(c, d, a)) || (d2 == 0 && onSegment(c, d, b)) ||
         (d3 == 0 && onSegment(a, b, c)) || (d4 == 0 && onSegment(a, b, d));
}

// The plate's outline as it is when its last piece goes: hanging from that piece when it hangs.
Polygon AtItsFall(const Board& b, int plate, int lastPiece) {
  const BoardPlate& q = b.plates[plate];
  if (q.hangs && q.pieces.size() > 1) return HangingAtRest(q.outline, b.pieces[lastPiece].centre);
  return q.outline;
}

// Moves down in steps no longer than a tenth of a unit, to where the plate leaves the board.
bool FallCrosses(Polygon falling, const Polygon& other, float stopTop) {
  float low = 1e9f;
  for (const auto& p : falling) low = std::min(low, p.y);
  const float drop = std::max(0.0f, low - stopTop);
  const int steps = static_cast<int>(drop / 0.1f) + 1;
  for (int i = 0; i <= steps; ++i) {
    Polygon moved = falling;
    for (auto& p : moved) p.y -= drop * static_cast<float>(i) / static_cast<float>(steps);
    if (Overlap(moved, other)) return true;
  }
  return false;
}

}  // namespace

bool Overlap(const Polygon& a, const Polygon& b) {
  if (a.empty() || b.empty()) return false;
  for (const auto& p : a)
    if (Inside(b, p)) return true;
  for (const auto& p : b)
    if (Inside(a, p)) return true;
  for (size_t i = 0, j = a.size() - 1; i < a.size(); j = i++)
    for (size_t k = 0, l = b.size() - 1; k < b.size(); l = k++)
      if (SegmentsCross(a[j], a[i], b[l], b[k])) return true;
  return false;
}

std::vector<std::string> CheckBoard(const Board& b) {
  std::vector<std::string> problems;
  std::map<int, int> wanted, present;
  for (const auto& o : b.orders) wanted[o.kind] += o.count;
  for (const auto& p : b.pieces) ++present[p.kind];
  for (const auto& [kind, n] : wanted)
    if (present[kind] < n)
      problems.push_back("kind " + std::to_string(kind) + ": the orders want " + std::to_string(n) +
                         " pieces but the stage has " + std::to_string(present[kind]));
  for (const auto& [kind, n] : present)
    if (n > wanted[kind])
      problems.push_back("kind " + std::to_string(kind) + ": " + std::to_string(n) +
                         " pieces but the orders take " + std::to_string(wanted[kind]) +
                         "; the rest could only fill the stock");
  if (b.stockCount <= 0) problems.push_back("the stock has no slot");
  if (b.orders.empty()) problems.push_back("the stage has no order");

  for (int p = 0; p < static_cast<int>(b.pieces.size()); ++p) {
    std::vector<bool> out(b.pieces.size(), true);
    out[p] = false;
    if (!Tappable(b, out, p))
      problems.push_back(b.pieces[p].path + ": covered even with every other piece gone");
  }

  // Whichever piece goes last, a plate must fall clear of every other plate of its layer at
  // rest: those are the plates it collides with, and one it lands on stays on the board.
  for (int q = 0; q < static_cast<int>(b.plates.size()); ++q) {
    const BoardPlate& falling = b.plates[q];
    if (!falling.drops || falling.pieces.empty()) continue;
    for (int r = 0; r < static_cast<int>(b.plates.size()); ++r) {
      if (r == q || b.plates[r].layer != falling.layer) continue;
      for (int last : falling.pieces)
        if (FallCrosses(AtItsFall(b, q, last), b.plates[r].outline, b.stopZoneTop)) {
          problems.push_back(falling.path + ": its fall path crosses " + b.plates[r].path +
                             " (same layer)");
          break;
        }
    }
  }
  return problems;
}

}  // namespace Torvane::authoring
