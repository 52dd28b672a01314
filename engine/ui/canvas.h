#pragma once
// Canvases draw their UI elements over the scene: as a screen overlay, on a plane in front of a
// camera, or as a rectangle in the world. A canvas scaler sets how canvas units map to pixels.

#include "engine/core/component.h"
#include "engine/core/object.h"
#include "engine/math/math.h"

namespace engine {

class Camera;
class RectTransform;

enum class RenderMode : int { ScreenSpaceOverlay = 0, ScreenSpaceCamera = 1, WorldSpace = 2 };

class Canvas : public Behaviour {
 public:
  RenderMode renderMode = RenderMode::ScreenSpaceOverlay;
  Ref<Camera> worldCamera;
  float planeDistance = 100;
  int sortingOrder = 0;

  // Canvas units to screen pixels (the scaler's factor, or 1).
  float scaleFactor() const;
  // Size in canvas units: the screen over the scale factor, or, in the world, the rectangle's size.
  Vector2 size() const;
  // The camera that sees this canvas: null on an overlay, or when a camera canvas has none.
  Camera* eventCamera() const;
  bool isRootCanvas() const;
  RectTransform* rectTransform() const;

  // A point in canvas units (origin at the bottom left) where it is drawn: screen pixels on an
  // overlay, world coordinates otherwise.
  Vector3 CanvasToWorld(Vector2 p) const;

  void OnEnable() override;
  void OnDisable() override;
};

enum class ScaleMode : int { ConstantPixelSize = 0, ScaleWithScreenSize = 1 };

class CanvasScaler : public Behaviour {
 public:
  ScaleMode uiScaleMode = ScaleMode::ConstantPixelSize;
  float scaleFactor = 1;  // for ConstantPixelSize
  Vector2 referenceResolution{800, 600};
  // 0 follows the width, 1 the height, between them a blend in logarithmic space.
  float matchWidthOrHeight = 0;

  // The factor for a screen of this size.
  float ScaleFor(float screenWidth, float screenHeight) const;
};

}  // namespace engine
