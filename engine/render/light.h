#pragma once
// Lights: one directional light (the first enabled one) and point lights, with a colour and an
// intensity; point lights fade to nothing at their range.

#include "engine/core/component.h"
#include "engine/math/math.h"

namespace engine {

enum class LightType : int { Directional = 0, Point = 1 };

class Light : public Behaviour {
 public:
  LightType type = LightType::Directional;
  Color color{1, 1, 1, 1};
  float intensity = 1;
  float range = 10;

  // The directional light shines along its object's forward (+z) axis.
};

}  // namespace engine
