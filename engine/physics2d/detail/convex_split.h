#pragma once
// Turning a polygon outline into convex pieces that the physics library accepts: at most eight
// points, strictly convex, with real area. Kept apart from the library so it is tested on its own.

#include <stdexcept>
#include <vector>

#include "engine/math/math.h"

namespace engine::detail {

constexpr int kMaxPieceVertices = 8;
// More points than any collider needs; beyond it the split grows slow and its pieces too small to
// simulate.
constexpr size_t kMaxOutlinePoints = 256;

// Thrown for an outline that cannot be a collider: too few or too many points, no area, crossing
// edges, points that are not finite numbers. The message says which.
class OutlineError : public std::invalid_argument {
 public:
  using std::invalid_argument::invalid_argument;
};

// Splits a simple polygon (either winding, convex or not) into counter-clockwise convex pieces of
// at most kMaxPieceVertices points that together cover it exactly.
std::vector<std::vector<Vector2>> SplitOutline(const std::vector<Vector2>& outline);

// The strictly convex, counter-clockwise hull of points closer apart than `weld` merged; empty
// when it has fewer than three corners or an area not above `minArea`.
std::vector<Vector2> StrictHull(const std::vector<Vector2>& points, float weld, float minArea);

}  // namespace engine::detail
