#pragma once
// Easing curves by name. Content names them by member name ("OutQuad"), so the order and the
// names are part of the content format: append only.

namespace engine {

enum class Ease {
  Unset,  // the default: behaves as OutQuad
  Linear,
  InSine,
  OutSine,
  InOutSine,
  InQuad,
  OutQuad,
  InOutQuad,
  InCubic,
  OutCubic,
  InOutCubic,
  InQuart,
  OutQuart,
  InOutQuart,
  InQuint,
  OutQuint,
  InOutQuint,
  InExpo,
  OutExpo,
  InOutExpo,
  InCirc,
  OutCirc,
  InOutCirc,
  InElastic,
  OutElastic,
  InOutElastic,
  InBack,
  OutBack,
  InOutBack,
  InBounce,
  OutBounce,
  InOutBounce,
  // Blinks between start and end: three equal legs (up, back, up), so it still ends at the end
  // value. The In/Out/InOut forms shape each leg like the quadratic curves.
  Flash,
  InFlash,
  OutFlash,
  InOutFlash,
};

// Eased progress for linear progress t in [0, 1] (values outside are clamped). Back and elastic
// curves leave [0, 1] in between.
float Evaluate(Ease ease, float t);

// The member name ("OutQuad"), or "" for a value outside the enumeration.
const char* EaseName(Ease ease);

}  // namespace engine
