#pragma once
// The camera's model: turns the screen's safe area into the viewport rectangle the framing fits.

#include "engine/math/math.h"
#include "game/framework/mvvm/mvvm.h"

namespace Torvane {

class CameraModel : public Orv::MVVM::Model {
 public:
  // The safe area (screen pixels, origin bottom left) as a rectangle of 0..1 fractions of the
  // screen's current width and height.
  engine::Rect GetViewPort(engine::Rect safeArea) const;
};

}  // namespace Torvane
