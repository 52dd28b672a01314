// Easing curves: the library's curves under our names, our flash curves, and content names.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/field_codec.h"
#include "engine/tween/ease.h"

using namespace engine;

namespace {

// One family of curves, with facts about it that do not come from any easing code: the in
// curve's value at one half (from its closed form), and whether it stays within 0..1 and rises.
struct Family {
  const char* name;
  Ease in, out, inOut;
  // One number serves three curves: the out curve must give 1 minus this value at one half, and
  // the in-out curve 0.5.
  float inAtHalf;
  // Where this is false, the curves are required to turn back somewhere. Bounce is false although
  // it stays within 0..1, because it does not rise throughout.
  bool monotonic;
};

// Two rows worked through: Quint gives 0.5^5 = 0.03125, the same as Expo's 2^-5, and Back gives
// 0.25 (2.70158 * 0.5 - 1.70158) = 0.25 * -0.35079 = -0.0876975.
const Family kFamilies[] = {
    {"Sine", Ease::InSine, Ease::OutSine, Ease::InOutSine, 0.29289322f, true},  // 1 - cos(pi/4)
    {"Quad", Ease::InQuad, Ease::OutQuad, Ease::InOutQuad, 0.25f, true},
    {"Cubic", Ease::InCubic, Ease::OutCubic, Ease::InOutCubic, 0.125f, true},
    {"Quart", Ease::InQuart, Ease::OutQuart, Ease::InOutQuart, 0.0625f, true},
    {"Quint", Ease::InQuint, Ease::OutQuint, Ease::InOutQuint, 0.03125f, true},
    {"Expo", Ease::InExpo, Ease::OutExpo, Ease::InOutExpo, 0.03125f, true},     // 2^(10 (t - 1))
    {"Circ", Ease::InCirc, Ease::OutCirc, Ease::InOutCirc, 0.13397460f, true},  // 1 - sqrt(3/4)
    // t^2 ((s + 1) t - s) with the customary overshoot s = 1.70158: dips below 0.
    {"Back", Ease::InBack, Ease::OutBack, Ease::InOutBack, -0.08769750f, false},
    // 1 - OutBounce(1/2), the second bounce: 1 - (7.5625 (1/2 - 1.5/2.75)^2 + 0.75).
    {"Bounce", Ease::InBounce, Ease::OutBounce, Ease::InOutBounce, 0.234375f, false},
    // -2^(10 (t - 1)) sin((t - 1 - p/4) 2 pi / p) with the period p = 0.3.
    {"Elastic", Ease::InElastic, Ease::OutElastic, Ease::InOutElastic, -0.015625f, false},
};

// Both ends are included, so there are n + 1 points, 0.005 apart by default. Dividing i by n
// instead of adding up a step makes the last point exactly 1.
std::vector<float> Grid(int n = 200) {
  std::vector<float> t;
  for (int i = 0; i <= n; ++i) t.push_back(static_cast<float>(i) / n);
  return t;
}

}  // namespace

TEST(EaseTest, EveryCurveRunsFromZeroToOne) {
  for (const Family& f : kFamilies)
    for (Ease e : {f.in, f.out, f.inOut}) {
      // The tolerance is wide because the closed form of the expo curve does not reach 0: 2^(10 (0
      // - 1)) = 1/1024, about 0.00098, just inside 1e-3.
      EXPECT_NEAR(Evaluate(e, 0), 0, 1e-3f) << EaseName(e);
      EXPECT_NEAR(Evaluate(e, 1), 1, 1e-3f) << EaseName(e);
    }
  for (Ease e : {Ease::Linear, Ease::Unset}) {
    EXPECT_FLOAT_EQ(Evaluate(e, 0), 0) << EaseName(e);
    EXPECT_FLOAT_EQ(Evaluate(e, 1), 1) << EaseName(e);
  }
}

TEST(EaseTest, KnownValuesAtOneHalfAndOneQuarter) {
  for (const Family& f : kFamilies) {
    SCOPED_TRACE(f.name);
    EXPECT_NEAR(Evaluate(f.in, 0.5f), f.inAtHalf, 1e-5f);
    // Follows from out(t) = 1 - in(1 - t), which at one half uses the same point of the in curve;
    // for Quad it is 1 - 0.25 = 0.75.
    EXPECT_NEAR(Evaluate(f.out, 0.5f), 1 - f.inAtHalf, 1e-5f);
    EXPECT_NEAR(Evaluate(f.inOut, 0.5f), 0.5f, 1e-5f);
  }
  EXPECT_FLOAT_EQ(Evaluate(Ease::Linear, 0.25f), 0.25f);
  EXPECT_FLOAT_EQ(Evaluate(Ease::InQuad, 0.25f), 0.0625f);
  EXPECT_FLOAT_EQ(Evaluate(Ease::OutQuad, 0.25f), 0.4375f);     // 1 - (3/4)^2
  EXPECT_FLOAT_EQ(Evaluate(Ease::InOutQuad, 0.25f), 0.125f);    // 2 t^2
  EXPECT_FLOAT_EQ(Evaluate(Ease::InOutCubic, 0.25f), 0.0625f);  // 4 t^3
  EXPECT_NEAR(Evaluate(Ease::OutSine, 1.0f / 3), 0.5f, 1e-5f);  // sin(pi/6)
  // The first arc is 7.5625 t^2, and 7.5625 = 2.75^2, so it reaches 1 at t = 1 / 2.75.
  EXPECT_NEAR(Evaluate(Ease::OutBounce, 1 / 2.75f), 1, 1e-5f) << "the first landing";
}

TEST(EaseTest, OutMirrorsInAndInOutIsInThenOutAtHalfTime) {
  for (const Family& f : kFamilies)
    for (float t : Grid(40)) {
      SCOPED_TRACE(std::string(f.name) + " at " + std::to_string(t));
      EXPECT_NEAR(Evaluate(f.out, t), 1 - Evaluate(f.in, 1 - t), 1e-5f);
      // Back and elastic in-outs use their own overshoot and period, so they only mirror.
      const float half =
          t < 0.5f ? Evaluate(f.in, 2 * t) / 2 : 0.5f + Evaluate(f.out, 2 * t - 1) / 2;
      // Bounce joins the monotonic families here because its in-out curve is built from the two
      // halves. For Quad at t = 0.25 the expected value is in(0.5) / 2 = 0.125.
      if (f.monotonic || f.in == Ease::InBounce) {
        EXPECT_NEAR(Evaluate(f.inOut, t), half, 1e-5f);
      }
      EXPECT_NEAR(Evaluate(f.inOut, 1 - t), 1 - Evaluate(f.inOut, t), 1e-5f) << "point symmetry";
    }
}

TEST(EaseTest, PlainCurvesRiseWithinTheRangeAndTheOthersLeaveIt) {
  for (const Family& f : kFamilies)
    for (Ease e : {f.in, f.out, f.inOut}) {
      // lo and hi start at the ends of the range, so they move only when a value leaves it.
      float lo = 0, hi = 1, before = 0;
      bool rises = true;
      for (float t : Grid()) {
        const float v = Evaluate(e, t);
        lo = std::min(lo, v);
        hi = std::max(hi, v);
        // The slack of 1e-6 absorbs rounding on nearly flat stretches; after one real drop the
        // flag stays false.
        rises = rises && v >= before - 1e-6f;
        before = v;
      }
      if (f.monotonic) {
        EXPECT_TRUE(rises) << EaseName(e);
        EXPECT_GE(lo, -1e-6f) << EaseName(e);
        EXPECT_LE(hi, 1 + 1e-6f) << EaseName(e);
      } else {
        EXPECT_FALSE(rises) << EaseName(e) << " turns back somewhere";
      }
    }
  // Back and elastic leave the range; bounce stays inside it.
  for (Ease e : {Ease::InBack, Ease::OutBack, Ease::InElastic, Ease::OutElastic}) {
    float lo = 0, hi = 1;
    for (float t : Grid()) {
      lo = std::min(lo, Evaluate(e, t));
      hi = std::max(hi, Evaluate(e, t));
    }
    // Either side is enough, since an in curve dips below 0 and an out curve overshoots 1. InBack,
    // for instance, is near -0.088 at one half, well past the margin.
    EXPECT_TRUE(lo < -0.01f || hi > 1.01f) << EaseName(e);
  }
  // Sampling OutBounce is enough: InBounce is its mirror, 1 - out(1 - t), so the same bounds
  // follow for it.
  for (float t : Grid()) {
    EXPECT_GE(Evaluate(Ease::OutBounce, t), -1e-6f);
    EXPECT_LE(Evaluate(Ease::OutBounce, t), 1 + 1e-6f);
  }
}

TEST(EaseTest, UnsetIsOutQuad) {
  // Compared with the formula and not with Evaluate(Ease::OutQuad), so a wrong quadratic curve
  // would show here too.
  for (float t : Grid(20)) EXPECT_FLOAT_EQ(Evaluate(Ease::Unset, t), 1 - (1 - t) * (1 - t));
}

TEST(EaseTest, FlashCurvesBlinkThreeLegsAndEndAtTheEnd) {
  // Each leg takes a third of the time: up to 1, back to 0, and up to 1 again.
  for (Ease e : {Ease::Flash, Ease::InFlash, Ease::OutFlash, Ease::InOutFlash}) {
    EXPECT_FLOAT_EQ(Evaluate(e, 0), 0) << EaseName(e);
    EXPECT_NEAR(Evaluate(e, 1.0f / 3), 1, 1e-5) << EaseName(e);
    EXPECT_NEAR(Evaluate(e, 2.0f / 3), 0, 1e-5) << EaseName(e);
    EXPECT_FLOAT_EQ(Evaluate(e, 1), 1) << EaseName(e);
  }
  // Shapes of the first leg: linear, accelerating, decelerating, both.
  EXPECT_NEAR(Evaluate(Ease::Flash, 1.0f / 6), 0.5f, 1e-5);
  // One sixth is halfway along the first leg, so this is 0.5^2 = 0.25, and the out shape below is
  // 1 - 0.5^2 = 0.75.
  EXPECT_NEAR(Evaluate(Ease::InFlash, 1.0f / 6), 0.25f, 1e-5);
  EXPECT_NEAR(Evaluate(Ease::OutFlash, 1.0f / 6), 0.75f, 1e-5);
  EXPECT_NEAR(Evaluate(Ease::InOutFlash, 1.0f / 6), 0.5f, 1e-5);
  // Out of range progress is clamped.
  EXPECT_FLOAT_EQ(Evaluate(Ease::Linear, 2), 1);
  EXPECT_FLOAT_EQ(Evaluate(Ease::Linear, -1), 0);
}

TEST(EaseTest, ContentNamesEveryMemberInOrder) {
  // A name's index here must equal its enum value, so a member inserted in the middle of the enum
  // shifts all later ones and fails the test.
  const char* names[] = {
      "Unset",      "Linear",       "InSine",  "OutSine",  "InOutSine",  "InQuad",
      "OutQuad",    "InOutQuad",    "InCubic", "OutCubic", "InOutCubic", "InQuart",
      "OutQuart",   "InOutQuart",   "InQuint", "OutQuint", "InOutQuint", "InExpo",
      "OutExpo",    "InOutExpo",    "InCirc",  "OutCirc",  "InOutCirc",  "InElastic",
      "OutElastic", "InOutElastic", "InBack",  "OutBack",  "InOutBack",  "InBounce",
      "OutBounce",  "InOutBounce",  "Flash",   "InFlash",  "OutFlash",   "InOutFlash"};
  ReadContext ctx;
  ctx.file = "Data/MoveData.json";
  WriteContext wctx;
  for (int i = 0; i < static_cast<int>(std::size(names)); ++i) {
    // Starts as Linear, so a read that leaves e untouched is noticed for every name except
    // "Linear" itself.
    Ease e = Ease::Linear;
    Codec<Ease>::Read(Json(names[i]), e, ctx);
    EXPECT_EQ(static_cast<int>(e), i) << names[i];
    EXPECT_EQ(Codec<Ease>::Write(e, wctx), Json(names[i]));
  }
  Ease e{};
  // One letter too many must throw; it may not be read as OutQuad or left at a default.
  EXPECT_THROW(Codec<Ease>::Read(Json("OutQuadd"), e, ctx), ContentError);
}
