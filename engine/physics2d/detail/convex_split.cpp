/*
 * Validates a polygon outline and cuts it into small convex pieces, and separately builds strict
 * convex hulls. SplitOutline cleans a copy of the outline, rejects crossings and missing area, and
 * turns it counter-clockwise, which the later steps rely on. A convex outline goes straight to
 * SplitConvex; others are cut into triangles by Triangulate, joined again by MergePieces and
 * cleaned once more. Between those steps pieces are lists of point indices, so shared edges match
 * exactly without comparing coordinates. StrictHull shares only the turn and area helpers.
 */
#include "engine/physics2d/detail/convex_split.h"

#include <algorithm>
#include <cmath>
#include <optional>
#include <string>
#include <utility>

namespace engine::detail {
namespace {

float Cross(Vector2 a, Vector2 b) {
  return a.x * b.y - a.y * b.x;
}

// Turn at b on the path a → b → c, scaled so that the tolerance does not depend on the size.
bool IsLeftTurn(Vector2 a, Vector2 b, Vector2 c) {
  const Vector2 u = b - a, v = c - b;
  const float c2 = Cross(u, v);
  // The cross product is both lengths times the sine of the turn, so this asks for a sine above
  // 1e-5. A zero-length edge gives 0 > 0 and is no left turn.
  return c2 > 1e-5f * glm::length(u) * glm::length(v);
}
bool IsStraight(Vector2 a, Vector2 b, Vector2 c) {
  const Vector2 u = b - a, v = c - b;
  // Also true for a zero-length edge and for a path that doubles back on itself, so Clean removes
  // spikes as well.
  return std::abs(Cross(u, v)) <= 1e-5f * glm::length(u) * glm::length(v);
}

// Shoelace formula, positive for counter-clockwise: the unit square (0,0), (1,0), (1,1), (0,1)
// gives 1. Summed in double because large products of nearly equal size cancel.
float SignedArea(const std::vector<Vector2>& p) {
  double a = 0;
  for (size_t i = 0; i < p.size(); ++i) {
    const Vector2 u = p[i], v = p[(i + 1) % p.size()];
    a += static_cast<double>(u.x) * v.y - static_cast<double>(v.x) * u.y;
  }
  return static_cast<float>(a / 2);
}

int Orientation(Vector2 a, Vector2 b, Vector2 c) {
  const float v = Cross(b - a, c - a);
  const float scale = std::max({glm::length(b - a), glm::length(c - a), 1e-12f});
  // The cross product grows with the square of the size, so the tolerance does too. Zero means on
  // the line, within that tolerance.
  if (std::abs(v) <= 1e-6f * scale * scale) return 0;
  return v > 0 ? 1 : -1;
}
bool OnSegment(Vector2 a, Vector2 b, Vector2 p) {
  // Only a bounding box test, so it is meaningful just for a p already known to lie on the line
  // through a and b.
  return std::min(a.x, b.x) <= p.x && p.x <= std::max(a.x, b.x) && std::min(a.y, b.y) <= p.y &&
         p.y <= std::max(a.y, b.y);
}
bool SegmentsMeet(Vector2 a, Vector2 b, Vector2 c, Vector2 d) {
  const int o1 = Orientation(a, b, c), o2 = Orientation(a, b, d);
  const int o3 = Orientation(c, d, a), o4 = Orientation(c, d, b);
  // A proper crossing: each segment has its ends strictly on opposite sides of the other. Any zero
  // falls through to the touching cases below.
  if (o1 != o2 && o3 != o4 && o1 != 0 && o2 != 0 && o3 != 0 && o4 != 0) return true;
  return (o1 == 0 && OnSegment(a, b, c)) || (o2 == 0 && OnSegment(a, b, d)) ||
         (o3 == 0 && OnSegment(c, d, a)) || (o4 == 0 && OnSegment(c, d, b));
}

// Drops repeated and straight-through points, in place; the outline is a closed loop.
void Clean(std::vector<Vector2>& p, float weld) {
  bool changed = true;
  while (changed && p.size() >= 3) {
    changed = false;
    for (size_t i = 0; i < p.size() && p.size() >= 3; ++i) {
      const size_t n = p.size();
      const Vector2 prev = p[(i + n - 1) % n], cur = p[i], next = p[(i + 1) % n];
      if (glm::length(cur - prev) <= weld || IsStraight(prev, cur, next)) {
        p.erase(p.begin() + static_cast<long>(i));
        changed = true;
        // Removing a point gives its neighbours a new turn, so the scan starts again from the
        // first point.
        break;
      }
    }
  }
  // The loop stops below three points, so a remaining pair that coincides is reduced here.
  if (p.size() == 2 && glm::length(p[1] - p[0]) <= weld) p.pop_back();
}

// Looks at local turns only. A star that winds round twice would pass, so SplitOutline runs
// FirstCrossing before it.
bool IsConvex(const std::vector<Vector2>& p) {
  const size_t n = p.size();
  for (size_t i = 0; i < n; ++i)
    if (!IsLeftTurn(p[(i + n - 1) % n], p[i], p[(i + 1) % n])) return false;
  return true;
}

// A convex polygon of any size as fans of at most kMaxPieceVertices points around its first one.
void SplitConvex(const std::vector<Vector2>& p, std::vector<std::vector<Vector2>>& out) {
  const size_t n = p.size();
  if (n <= static_cast<size_t>(kMaxPieceVertices)) {
    out.push_back(p);
    return;
  }
  // Each fan starts at the last point of the one before, so they share a diagonal from p[0] and
  // leave no gap. With 10 points and a limit of 8, k is 1 and then 7, giving points 0 to 7 and
  // then 0, 7, 8, 9.
  for (size_t k = 1; k + 1 < n; k += kMaxPieceVertices - 2) {
    std::vector<Vector2> piece{p[0]};
    for (size_t j = k; j < n && j <= k + kMaxPieceVertices - 2; ++j) piece.push_back(p[j]);
    out.push_back(std::move(piece));
  }
}

bool InTriangle(Vector2 p, Vector2 a, Vector2 b, Vector2 c) {
  // Needs a counter-clockwise triangle. Points on the border count as inside, so a point touching
  // the cut blocks an ear.
  return Cross(b - a, p - a) >= 0 && Cross(c - b, p - b) >= 0 && Cross(a - c, p - c) >= 0;
}

// Ear clipping of a simple counter-clockwise polygon into triangles of its point indices.
std::vector<std::vector<int>> Triangulate(const std::vector<Vector2>& p) {
  std::vector<int> idx(p.size());
  for (size_t i = 0; i < p.size(); ++i) idx[i] = static_cast<int>(i);
  std::vector<std::vector<int>> tris;
  while (idx.size() > 3) {
    const size_t n = idx.size();
    bool clipped = false;
    for (size_t i = 0; i < n; ++i) {
      const int a = idx[(i + n - 1) % n], b = idx[i], c = idx[(i + 1) % n];
      if (!IsLeftTurn(p[a], p[b], p[c])) continue;
      bool empty = true;
      for (int k : idx) {
        // Points that coincide with a corner would count as inside and block the ear, so they are
        // passed over.
        if (k == a || k == b || k == c || p[k] == p[a] || p[k] == p[b] || p[k] == p[c]) continue;
        if (InTriangle(p[k], p[a], p[b], p[c])) {
          empty = false;
          break;
        }
      }
      if (!empty) continue;
      tris.push_back({a, b, c});
      idx.erase(idx.begin() + static_cast<long>(i));
      clipped = true;
      break;
    }
    // Each round must remove one point or the loop would not end; n points give n - 2 triangles.
    if (!clipped) throw OutlineError("the outline could not be split into convex pieces");
  }
  tris.push_back(idx);
  return tris;
}

std::vector<Vector2> Points(const std::vector<int>& piece, const std::vector<Vector2>& p) {
  std::vector<Vector2> out;
  for (int i : piece) out.push_back(p[i]);
  return out;
}

// Corners that are not straight-through points.
int CornerCount(const std::vector<Vector2>& q) {
  // Straight points left by merging are dropped later by Clean, so MergePieces counts only real
  // corners against the limit.
  int corners = 0;
  const size_t n = q.size();
  for (size_t i = 0; i < n; ++i)
    if (!IsStraight(q[(i + n - 1) % n], q[i], q[(i + 1) % n])) ++corners;
  return corners;
}

bool ConvexOrStraight(const std::vector<Vector2>& q) {
  const size_t n = q.size();
  for (size_t i = 0; i < n; ++i) {
    const Vector2 a = q[(i + n - 1) % n], b = q[i], c = q[(i + 1) % n];
    if (!IsLeftTurn(a, b, c) && !IsStraight(a, b, c)) return false;
  }
  return true;
}

// Joins pieces across shared edges while the union stays convex and small enough.
void MergePieces(std::vector<std::vector<int>>& pieces, const std::vector<Vector2>& p) {
  bool merged = true;
  while (merged) {
    merged = false;
    for (size_t i = 0; i < pieces.size() && !merged; ++i) {
      for (size_t j = i + 1; j < pieces.size() && !merged; ++j) {
        const auto& A = pieces[i];
        const auto& B = pieces[j];
        for (size_t ea = 0; ea < A.size() && !merged; ++ea) {
          const int u = A[ea], v = A[(ea + 1) % A.size()];
          for (size_t eb = 0; eb < B.size(); ++eb) {
            // Both pieces run counter-clockwise, so the shared edge appears in opposite
            // directions. For {0,1,2} and {0,2,3} it is 2 to 0 in A and 0 to 2 in B, and the join
            // is {0,1,2,3}.
            if (B[eb] != v || B[(eb + 1) % B.size()] != u) continue;
            // A from v round to u, then B from u round to v, without repeating the shared edge.
            std::vector<int> joined;
            for (size_t k = 0; k < A.size(); ++k) joined.push_back(A[(ea + 1 + k) % A.size()]);
            for (size_t k = 2; k < B.size(); ++k) joined.push_back(B[(eb + k) % B.size()]);
            const auto pts = Points(joined, p);
            if (ConvexOrStraight(pts) && CornerCount(pts) <= kMaxPieceVertices) {
              pieces[i] = std::move(joined);
              pieces.erase(pieces.begin() + static_cast<long>(j));
              merged = true;
            }
            // Leaves the loop over B at once, since after the erase B no longer refers to the
            // piece it named. The merged flag ends the outer loops, and the search restarts with
            // one piece fewer.
            break;
          }
        }
      }
    }
  }
}

}  // namespace

namespace {

// The first pair of edges that are not neighbours and cross or touch, or none. Edges are taken in
// order of their left end and only those whose x ranges overlap are compared, so an outline with
// no crossing costs n log n plus its overlapping pairs rather than every pair.
std::optional<std::pair<size_t, size_t>> FirstCrossing(const std::vector<Vector2>& p) {
  const size_t n = p.size();
  auto lo = [&](size_t e) { return std::min(p[e].x, p[(e + 1) % n].x); };
  auto hi = [&](size_t e) { return std::max(p[e].x, p[(e + 1) % n].x); };
  std::vector<size_t> order(n);
  for (size_t i = 0; i < n; ++i) order[i] = i;
  std::sort(order.begin(), order.end(), [&](size_t a, size_t b) { return lo(a) < lo(b); });
  std::optional<std::pair<size_t, size_t>> first;
  for (size_t a = 0; a < n; ++a) {
    const size_t e = order[a];
    const float right = hi(e);
    // Edges are sorted by left end, so once one starts beyond this edge's right end, all later
    // ones do too.
    for (size_t b = a + 1; b < n && lo(order[b]) <= right; ++b) {
      size_t i = e, j = order[b];
      if (i > j) std::swap(i, j);
      if (j == i + 1 || (i == 0 && j == n - 1)) continue;  // neighbours share a point
      // Keeps the smallest index pair rather than the first one met, so the reported edges do not
      // depend on the sweep order.
      if (SegmentsMeet(p[i], p[(i + 1) % n], p[j], p[(j + 1) % n]) &&
          (!first || std::make_pair(i, j) < *first))
        first = std::make_pair(i, j);
    }
  }
  return first;
}

}  // namespace

std::vector<std::vector<Vector2>> SplitOutline(const std::vector<Vector2>& outline) {
  if (outline.size() > kMaxOutlinePoints)
    throw OutlineError("an outline has at most " + std::to_string(kMaxOutlinePoints) +
                       " points (has " + std::to_string(outline.size()) + ")");
  // Must come before the geometry: a NaN would break the ordering that std::sort needs in
  // FirstCrossing.
  for (size_t i = 0; i < outline.size(); ++i)
    if (!std::isfinite(outline[i].x) || !std::isfinite(outline[i].y))
      throw OutlineError("point " + std::to_string(i) + " is not a finite number");
  std::vector<Vector2> p = outline;
  // Scale-aware weld so that a tiny but well-formed outline is not collapsed.
  float extent = 0;
  // The largest absolute coordinate, not the width, so distance from the origin counts. An extent
  // of 500 welds at 0.0005, and anything up to 1 at 1e-6.
  for (Vector2 v : p) extent = std::max({extent, std::abs(v.x), std::abs(v.y)});
  Clean(p, std::max(extent, 1.0f) * 1e-6f);
  if (p.size() < 3)
    throw OutlineError("an outline needs at least three distinct points not on one line (has " +
                       std::to_string(outline.size()) + " points)");
  const float area = SignedArea(p);
  // Checked before the area, so a symmetric bow tie, whose signed area is zero, is reported as
  // crossing. The edge numbers count the points left after Clean.
  if (const auto crossing = FirstCrossing(p))
    throw OutlineError("edges " + std::to_string(crossing->first) + " and " +
                       std::to_string(crossing->second) + " of the outline cross or touch");
  // With an extent of 1000 the area must exceed 0.1.
  if (std::abs(area) <= 1e-7f * std::max(extent * extent, 1e-12f))
    throw OutlineError("the outline encloses no area");
  if (area < 0) std::reverse(p.begin(), p.end());

  std::vector<std::vector<Vector2>> out;
  if (IsConvex(p)) {
    SplitConvex(p, out);
    return out;
  }
  auto pieces = Triangulate(p);
  MergePieces(pieces, p);
  for (const auto& piece : pieces) {
    auto pts = Points(piece, p);
    // A weld of 0 drops only exact duplicates and straight points; a piece left with fewer than
    // three points is skipped.
    Clean(pts, 0);
    if (pts.size() >= 3) SplitConvex(pts, out);
  }
  return out;
}

std::vector<Vector2> StrictHull(const std::vector<Vector2>& points, float weld, float minArea) {
  std::vector<Vector2> pts;
  for (Vector2 v : points) {
    bool near = false;
    // Compares with kept points only, so the input order matters: with a weld of 1, points at 0,
    // 0.8 and 1.6 on a line keep 0 and 1.6.
    for (Vector2 w : pts)
      if (glm::length(v - w) <= weld) near = true;
    if (!near) pts.push_back(v);
  }
  if (pts.size() < 3) return {};
  // The chain needs points ordered by x, with ties broken by y.
  std::sort(pts.begin(), pts.end(),
            [](Vector2 a, Vector2 b) { return a.x < b.x || (a.x == b.x && a.y < b.y); });
  // Monotone chain, dropping points that do not make a clear left turn.
  std::vector<Vector2> hull(2 * pts.size());
  size_t k = 0;
  // The lower chain, left to right; a point is popped when the next one makes no clear left turn
  // there.
  for (size_t i = 0; i < pts.size(); ++i) {
    while (k >= 2 && !IsLeftTurn(hull[k - 2], hull[k - 1], pts[i])) --k;
    hull[k++] = pts[i];
  }
  // The upper chain runs back from the second last point. The bound t keeps it from popping the
  // finished lower chain.
  for (size_t i = pts.size() - 1, t = k + 1; i > 0; --i) {
    while (k >= t && !IsLeftTurn(hull[k - 2], hull[k - 1], pts[i - 1])) --k;
    hull[k++] = pts[i - 1];
  }
  // The upper chain ends on the starting point again, so that repeat is cut off.
  hull.resize(k - 1);
  if (hull.size() < 3 || SignedArea(hull) <= minArea) return {};
  return hull;
}

}  // namespace engine::detail
