/*
 * Turns linear progress into eased progress and gives each curve a name. Evaluate clamps its
 * input, then a switch picks either a tweeny curve, run from 0 to 1 through one helper, or the
 * three-leg flash computed here. The name table is indexed by the enumerator's value and serves
 * both EaseName and the enum registration done during static initialisation, so its order has to
 * match the enum.
 */
#include "engine/tween/ease.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <iterator>
#include <string>
#include <utility>
#include <vector>

#include <tweeny/tweeny.h>

#include "engine/core/field_codec.h"

namespace engine {
namespace {

constexpr const char* kNames[] = {
    "Unset",      "Linear",       "InSine",  "OutSine",  "InOutSine",  "InQuad",
    "OutQuad",    "InOutQuad",    "InCubic", "OutCubic", "InOutCubic", "InQuart",
    "OutQuart",   "InOutQuart",   "InQuint", "OutQuint", "InOutQuint", "InExpo",
    "OutExpo",    "InOutExpo",    "InCirc",  "OutCirc",  "InOutCirc",  "InElastic",
    "OutElastic", "InOutElastic", "InBack",  "OutBack",  "InOutBack",  "InBounce",
    "OutBounce",  "InOutBounce",  "Flash",   "InFlash",  "OutFlash",   "InOutFlash",
};
// Compares the count only: two swapped names would still compile, and an enumerator appended after
// InOutFlash has to replace it here.
static_assert(std::size(kNames) == static_cast<size_t>(Ease::InOutFlash) + 1);

// A template because each tweeny curve is an object of its own type. Running it from 0 to 1 makes
// the result a fraction of the way.
template <class Curve>
float Run(const Curve& curve, float t) {
  return curve.run(t, 0.0f, 1.0f);
}

// One leg of a flash, shaped like the quadratic curves.
float FlashLeg(Ease ease, float u) {
  switch (ease) {
    case Ease::InFlash:
      return u * u;
    case Ease::OutFlash:
      return u * (2.0f - u);
    case Ease::InOutFlash:
      // The two halves meet at u = 0.5, where both formulas give 0.5.
      return u < 0.5f ? 2.0f * u * u : 1.0f - 2.0f * (1.0f - u) * (1.0f - u);
    default:
      return u;
  }
}

// Splits t into a leg number and the progress u within that leg; odd legs run backwards. For the
// plain form, t = 0.4 scales to 1.2, which is leg 1 with u = 0.2, so the result is 0.8 on the way
// back.
float Flash(Ease ease, float t) {
  constexpr int kLegs = 3;
  if (t >= 1.0f) return 1.0f;
  const float scaled = t * kLegs;
  const int leg = static_cast<int>(scaled);
  const float u = FlashLeg(ease, scaled - static_cast<float>(leg));
  return leg % 2 == 0 ? u : 1.0f - u;
}

// The lambda exists for its side effect, and the bool only gives it something to initialise. Each
// name is registered with its table index, which equals the enumerator's value.
[[maybe_unused]] const bool registered = [] {
  std::vector<std::pair<std::string, long long>> members;
  for (size_t i = 0; i < std::size(kNames); ++i)
    members.emplace_back(kNames[i], static_cast<long long>(i));
  RegisterEnum<Ease>(std::move(members));
  return true;
}();

}  // namespace

const char* EaseName(Ease ease) {
  // A negative value converts to a huge size_t, so the one comparison below rejects both ends.
  const auto i = static_cast<size_t>(ease);
  return i < std::size(kNames) ? kNames[i] : "";
}

float Evaluate(Ease ease, float t) {
  t = std::clamp(t, 0.0f, 1.0f);
  using E = tweeny::easing;
  switch (ease) {
    case Ease::Linear:
      return Run(E::linear, t);
    case Ease::InSine:
      return Run(E::sinusoidalIn, t);
    case Ease::OutSine:
      return Run(E::sinusoidalOut, t);
    case Ease::InOutSine:
      return Run(E::sinusoidalInOut, t);
    case Ease::InQuad:
      return Run(E::quadraticIn, t);
    // Shares the OutQuad case, so t = 0.5 gives 0.75.
    case Ease::Unset:
    case Ease::OutQuad:
      return Run(E::quadraticOut, t);
    case Ease::InOutQuad:
      return Run(E::quadraticInOut, t);
    case Ease::InCubic:
      return Run(E::cubicIn, t);
    case Ease::OutCubic:
      return Run(E::cubicOut, t);
    case Ease::InOutCubic:
      return Run(E::cubicInOut, t);
    case Ease::InQuart:
      return Run(E::quarticIn, t);
    case Ease::OutQuart:
      return Run(E::quarticOut, t);
    case Ease::InOutQuart:
      return Run(E::quarticInOut, t);
    case Ease::InQuint:
      return Run(E::quinticIn, t);
    case Ease::OutQuint:
      return Run(E::quinticOut, t);
    case Ease::InOutQuint:
      return Run(E::quinticInOut, t);
    case Ease::InExpo:
      return Run(E::exponentialIn, t);
    case Ease::OutExpo:
      return Run(E::exponentialOut, t);
    case Ease::InOutExpo:
      return Run(E::exponentialInOut, t);
    case Ease::InCirc:
      return Run(E::circularIn, t);
    case Ease::OutCirc:
      return Run(E::circularOut, t);
    case Ease::InOutCirc:
      return Run(E::circularInOut, t);
    case Ease::InElastic:
      return Run(E::elasticIn, t);
    case Ease::OutElastic:
      return Run(E::elasticOut, t);
    case Ease::InOutElastic:
      return Run(E::elasticInOut, t);
    case Ease::InBack:
      return Run(E::backIn, t);
    case Ease::OutBack:
      return Run(E::backOut, t);
    case Ease::InOutBack:
      return Run(E::backInOut, t);
    case Ease::InBounce:
      return Run(E::bounceIn, t);
    case Ease::OutBounce:
      return Run(E::bounceOut, t);
    case Ease::InOutBounce:
      return Run(E::bounceInOut, t);
    case Ease::Flash:
    case Ease::InFlash:
    case Ease::OutFlash:
    case Ease::InOutFlash:
      return Flash(ease, t);
  }
  // Reached only by a number outside the enumeration. The switch has no default, which lets
  // compilers warn when a new enumerator lacks a case.
  return Run(E::quadraticOut, t);
}

}  // namespace engine
