// Easing curves: the library's curves under our names, our flash curves, and content names.

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <string>

#include <tweeny/tweeny.h>

#include "engine/core/field_codec.h"
#include "engine/tween/ease.h"

using namespace engine;

namespace {
template <class Curve>
std::function<float(float)> Lib(const Curve& c) {
  return [c](float t) { return c.run(t, 0.0f, 1.0f); };
}
}  // namespace

TEST(EaseTest, CurvesEqualTheLibraryAtSamplePoints) {
  using E = tweeny::easing;
  const std::pair<Ease, std::function<float(float)>> cases[] = {
      {Ease::Unset, Lib(E::quadraticOut)},
      {Ease::Linear, Lib(E::linear)},
      {Ease::InSine, Lib(E::sinusoidalIn)},
      {Ease::OutSine, Lib(E::sinusoidalOut)},
      {Ease::InOutSine, Lib(E::sinusoidalInOut)},
      {Ease::InQuad, Lib(E::quadraticIn)},
      {Ease::OutQuad, Lib(E::quadraticOut)},
      {Ease::InOutQuad, Lib(E::quadraticInOut)},
      {Ease::InCubic, Lib(E::cubicIn)},
      {Ease::OutCubic, Lib(E::cubicOut)},
      {Ease::InOutCubic, Lib(E::cubicInOut)},
      {Ease::InQuart, Lib(E::quarticIn)},
      {Ease::OutQuart, Lib(E::quarticOut)},
      {Ease::InOutQuart, Lib(E::quarticInOut)},
      {Ease::InQuint, Lib(E::quinticIn)},
      {Ease::OutQuint, Lib(E::quinticOut)},
      {Ease::InOutQuint, Lib(E::quinticInOut)},
      {Ease::InExpo, Lib(E::exponentialIn)},
      {Ease::OutExpo, Lib(E::exponentialOut)},
      {Ease::InOutExpo, Lib(E::exponentialInOut)},
      {Ease::InCirc, Lib(E::circularIn)},
      {Ease::OutCirc, Lib(E::circularOut)},
      {Ease::InOutCirc, Lib(E::circularInOut)},
      {Ease::InElastic, Lib(E::elasticIn)},
      {Ease::OutElastic, Lib(E::elasticOut)},
      {Ease::InOutElastic, Lib(E::elasticInOut)},
      {Ease::InBack, Lib(E::backIn)},
      {Ease::OutBack, Lib(E::backOut)},
      {Ease::InOutBack, Lib(E::backInOut)},
      {Ease::InBounce, Lib(E::bounceIn)},
      {Ease::OutBounce, Lib(E::bounceOut)},
      {Ease::InOutBounce, Lib(E::bounceInOut)},
  };
  for (const auto& [ease, lib] : cases)
    for (float t : {0.0f, 0.1f, 0.25f, 0.4f, 0.5f, 0.6f, 0.75f, 0.9f, 1.0f})
      EXPECT_FLOAT_EQ(Evaluate(ease, t), lib(t)) << EaseName(ease) << " at " << t;
}

TEST(EaseTest, FlashCurvesBlinkThreeLegsAndEndAtTheEnd) {
  for (Ease e : {Ease::Flash, Ease::InFlash, Ease::OutFlash, Ease::InOutFlash}) {
    EXPECT_FLOAT_EQ(Evaluate(e, 0), 0) << EaseName(e);
    EXPECT_NEAR(Evaluate(e, 1.0f / 3), 1, 1e-5) << EaseName(e);
    EXPECT_NEAR(Evaluate(e, 2.0f / 3), 0, 1e-5) << EaseName(e);
    EXPECT_FLOAT_EQ(Evaluate(e, 1), 1) << EaseName(e);
  }
  // Shapes of the first leg: linear, accelerating, decelerating, both.
  EXPECT_NEAR(Evaluate(Ease::Flash, 1.0f / 6), 0.5f, 1e-5);
  EXPECT_NEAR(Evaluate(Ease::InFlash, 1.0f / 6), 0.25f, 1e-5);
  EXPECT_NEAR(Evaluate(Ease::OutFlash, 1.0f / 6), 0.75f, 1e-5);
  EXPECT_NEAR(Evaluate(Ease::InOutFlash, 1.0f / 6), 0.5f, 1e-5);
  // Out of range progress is clamped.
  EXPECT_FLOAT_EQ(Evaluate(Ease::Linear, 2), 1);
  EXPECT_FLOAT_EQ(Evaluate(Ease::Linear, -1), 0);
}

TEST(EaseTest, ContentNamesEveryMemberInOrder) {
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
    Ease e = Ease::Linear;
    Codec<Ease>::Read(Json(names[i]), e, ctx);
    EXPECT_EQ(static_cast<int>(e), i) << names[i];
    EXPECT_EQ(Codec<Ease>::Write(e, wctx), Json(names[i]));
  }
  Ease e{};
  EXPECT_THROW(Codec<Ease>::Read(Json("OutQuadd"), e, ctx), ContentError);
}
