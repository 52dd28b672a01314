#pragma once
// Rectangles of UI elements: anchors in the parent's rectangle, a pivot, an anchored position and
// a size delta, in canvas units. The object's local scale scales the rectangle (and its children)
// about the pivot; its transform position is not used by the layout.

#include <array>

#include "engine/core/component.h"
#include "engine/math/math.h"

namespace engine {

class Camera;
class Canvas;

class RectTransform : public Component {
 public:
  Vector2 anchorMin{0.5f, 0.5f};
  Vector2 anchorMax{0.5f, 0.5f};
  Vector2 pivot{0.5f, 0.5f};
  Vector2 anchoredPosition{0, 0};
  Vector2 sizeDelta{100, 100};

  // The rectangle relative to the pivot, in canvas units, before scale.
  Rect rect() const;
  // The rectangle in the root canvas's units, origin at its bottom left, scale applied.
  Rect CanvasRect() const;
  // Corners bottom left, top left, top right, bottom right: screen pixels (z = 0) on an overlay
  // canvas, world positions on camera and world canvases.
  std::array<Vector3, 4> GetWorldCorners() const;

  // The nearest canvas at or above this object (its root canvas for nested ones), or nullptr.
  Canvas* canvas() const;
  Canvas* rootCanvas() const;
  RectTransform* parentRect() const;

  // Both anchors at one point, or stretched: a convenience for code-built UI.
  void SetAnchors(Vector2 min, Vector2 max) {
    anchorMin = min;
    anchorMax = max;
  }
};

class RectTransformUtility {
 public:
  // The point of the rectangle's local space (pivot at 0) under a screen pixel. cam is null for an
  // overlay canvas. False when the ray misses the rectangle's plane.
  static bool ScreenPointToLocalPointInRectangle(const RectTransform& rect, Vector2 screenPoint,
                                                 const Camera* cam, Vector2& localPoint);
  static bool RectangleContainsScreenPoint(const RectTransform& rect, Vector2 screenPoint,
                                           const Camera* cam);
};

}  // namespace engine
