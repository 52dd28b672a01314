// Splitting outlines into pieces the physics library accepts: every piece convex with at most
// eight points, the pieces covering the outline exactly; bad outlines named as such.

#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "engine/physics2d/detail/convex_split.h"

using namespace engine;
using engine::detail::OutlineError;
using engine::detail::SplitOutline;
using engine::detail::StrictHull;

namespace {

// Sums the cross products of neighbouring points (the shoelace formula) and halves the total. The
// sign carries the winding: counter-clockwise is positive, so the 2 by 2 square gives 4 and the
// same square listed clockwise gives -4.
float Area(const std::vector<Vector2>& p) {
  float a = 0;
  for (size_t i = 0; i < p.size(); ++i) {
    const Vector2 u = p[i], v = p[(i + 1) % p.size()];
    a += u.x * v.y - v.x * u.y;
  }
  return a / 2;
}

// Takes the cross product of each pair of successive edges, wrapping at the end. A right turn
// gives a negative value, and a straight-through or repeated point gives zero, so both fail.
bool StrictlyConvexCcw(const std::vector<Vector2>& p) {
  for (size_t i = 0; i < p.size(); ++i) {
    const Vector2 a = p[i], b = p[(i + 1) % p.size()], c = p[(i + 2) % p.size()];
    const Vector2 u = b - a, v = c - b;
    if (u.x * v.y - u.y * v.x <= 0) return false;
  }
  return true;
}

bool InsideOrOn(Vector2 q, const std::vector<Vector2>& poly) {
  // Even-odd test with a tolerance band on the edges.
  bool in = false;
  for (size_t i = 0, j = poly.size() - 1; i < poly.size(); j = i++) {
    const Vector2 a = poly[i], b = poly[j];
    const Vector2 ab = b - a;
    const float t = glm::clamp(glm::dot(q - a, ab) / glm::dot(ab, ab), 0.f, 1.f);
    if (glm::length(a + ab * t - q) < 1e-4f) return true;
    // The one-sided comparison counts a corner shared by two edges once, and it lets through only
    // edges whose ends differ in y, so the division never meets a zero height.
    if ((a.y > q.y) != (b.y > q.y) && q.x < (b.x - a.x) * (q.y - a.y) / (b.y - a.y) + a.x) in = !in;
  }
  return in;
}

std::vector<Vector2> Circle(int n, float r) {
  std::vector<Vector2> p;
  for (int i = 0; i < n; ++i) {
    const float a = 6.2831853f * static_cast<float>(i) / static_cast<float>(n);
    p.push_back({r * std::cos(a), r * std::sin(a)});
  }
  return p;
}

// Even points lie at radius 3 and odd ones at radius 1, so every odd corner is a notch. Ten spikes
// make 20 points, 18 degrees apart.
std::vector<Vector2> Star(int spikes) {
  std::vector<Vector2> p;
  for (int i = 0; i < 2 * spikes; ++i) {
    const float a = 3.14159265f * static_cast<float>(i) / static_cast<float>(spikes);
    const float r = i % 2 ? 1.f : 3.f;
    p.push_back({r * std::cos(a), r * std::sin(a)});
  }
  return p;
}

TEST(ConvexSplitTest, PiecesAreValidAndCoverTheOutlineExactly) {
  struct Case {
    const char* name;
    std::vector<Vector2> outline;
    // When false, the number of pieces is left open; the other checks still apply.
    bool oneConvexPiece;
  };
  const Case cases[] = {
      {"square", {{-1, -1}, {1, -1}, {1, 1}, {-1, 1}}, true},
      {"clockwise square", {{-1, -1}, {-1, 1}, {1, 1}, {1, -1}}, true},
      {"eight-point plate", Circle(8, 2), true},
      {"forty-point disc", Circle(40, 2), false},
      {"U", {{0, 0}, {3, 0}, {3, 3}, {2, 3}, {2, 1}, {1, 1}, {1, 3}, {0, 3}}, false},
      {"L with a straight-through point",
       {{0, 0}, {1, 0}, {2, 0}, {2, 1}, {1, 1}, {1, 2}, {0, 2}},
       false},
      {"ten-spike star", Star(10), false},
      {"repeated point", {{0, 0}, {2, 0}, {2, 0}, {2, 2}, {0, 2}}, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const auto pieces = SplitOutline(c.outline);
    ASSERT_FALSE(pieces.empty());
    if (c.oneConvexPiece) {
      EXPECT_EQ(pieces.size(), 1u);
    }
    float total = 0;
    for (const auto& piece : pieces) {
      EXPECT_GE(piece.size(), 3u);
      EXPECT_LE(piece.size(), 8u);
      EXPECT_TRUE(StrictlyConvexCcw(piece));
      for (Vector2 v : piece) EXPECT_TRUE(InsideOrOn(v, c.outline));
      total += Area(piece);
    }
    // Corners inside the outline do not rule out gaps or overlaps, so the areas must add up as
    // well: the U has to total 9 - 2 = 7. The absolute value is needed because pieces wind
    // counter-clockwise even when the outline is clockwise.
    EXPECT_NEAR(total, std::abs(Area(c.outline)), 1e-3f);
  }
}

TEST(ConvexSplitTest, BadOutlinesAreRefusedWithTheReason) {
  const float nan = std::nanf("");
  struct Case {
    const char* name;
    std::vector<Vector2> outline;
    // Text that must occur somewhere in the error message.
    const char* reason;
  };
  const Case cases[] = {
      {"empty", {}, "at least three"},
      {"two points", {{0, 0}, {1, 1}}, "at least three"},
      {"one point three times", {{1, 1}, {1, 1}, {1, 1}}, "at least three"},
      {"collinear", {{0, 0}, {1, 0}, {2, 0}, {3, 0}}, "at least three"},
      {"bow tie", {{0, 0}, {2, 2}, {2, 0}, {0, 2}}, "cross"},
      {"not a number", {{0, 0}, {1, 0}, {nan, 1}}, "finite"},
      {"touching itself", {{0, 0}, {4, 0}, {4, 4}, {2, 0}, {0, 4}}, "cross"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    try {
      SplitOutline(c.outline);
      // Reached only if nothing was thrown. It records the failure and lets the remaining cases
      // run.
      ADD_FAILURE() << "accepted";
    } catch (const OutlineError& e) {
      EXPECT_NE(std::string(e.what()).find(c.reason), std::string::npos) << e.what();
    }
  }
}

TEST(ConvexSplitTest, StrictHullMergesNearPointsAndDropsSlivers) {
  const auto hull =
      StrictHull({{0, 0}, {1, 0}, {1.0001f, 0}, {0.5f, 0}, {1, 1}, {0, 1}}, 0.005f, 1e-4f);
  // Six points become four: (1.0001, 0) lies within 0.005 of (1, 0), and (0.5, 0) sits on the
  // bottom edge.
  EXPECT_EQ(hull.size(), 4u);
  EXPECT_TRUE(StrictlyConvexCcw(hull));
  // The middle point is only about 0.00005 off the line through the other two, below both
  // tolerances, so no polygon is left.
  EXPECT_TRUE(StrictHull({{0, 0}, {1, 0}, {2, 0.0001f}}, 0.005f, 1e-4f).empty());
  // All three points lie within 0.0015 of each other, closer than 0.005, so they cannot form a
  // triangle.
  EXPECT_TRUE(StrictHull({{0, 0}, {0.001f, 0}, {0, 0.001f}}, 0.005f, 1e-4f).empty());
}

}  // namespace
