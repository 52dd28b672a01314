/*
 * Relates canvas units to pixels and world space for the three render modes. The scale factor,
 * taken from a CanvasScaler on the same object, is the pixels per unit: size divides by it and
 * CanvasToWorld multiplies by it. World-space canvases skip it and use their RectTransform. An
 * enabled canvas is listed with the event system.
 */
#include "engine/ui/canvas.h"

#include <algorithm>
#include <cmath>

#include "engine/core/field_codec.h"
#include "engine/core/runtime.h"
#include "engine/gfx/camera.h"
#include "engine/platform/screen.h"
#include "engine/ui/event_system.h"
#include "engine/ui/rect_transform.h"

namespace engine {

float Canvas::scaleFactor() const {
  if (renderMode == RenderMode::WorldSpace) return 1;
  if (auto* s = gameObject().GetComponent<CanvasScaler>())
    return s->ScaleFor(static_cast<float>(Screen::width()), static_cast<float>(Screen::height()));
  return 1;
}

Vector2 Canvas::size() const {
  if (renderMode == RenderMode::WorldSpace) {
    if (auto* r = rectTransform()) return r->sizeDelta;
    return {0, 0};
  }
  const float f = scaleFactor();
  // At factor 2, a screen 1920 pixels wide is 960 units wide.
  return {static_cast<float>(Screen::width()) / f, static_cast<float>(Screen::height()) / f};
}

Camera* Canvas::eventCamera() const {
  if (renderMode == RenderMode::ScreenSpaceOverlay) return nullptr;
  if (Camera* c = worldCamera.TryGet()) return c;
  // Only world space falls back to the main camera; camera mode without a camera returns null,
  // like an overlay.
  return renderMode == RenderMode::WorldSpace ? Camera::main() : nullptr;
}

bool Canvas::isRootCanvas() const {
  // Starts at the parent, so the canvas does not count itself.
  for (SceneObject* o = gameObject().parent(); o; o = o->parent())
    if (o->GetComponent<Canvas>()) return false;
  return true;
}

RectTransform* Canvas::rectTransform() const {
  return gameObject().GetComponent<RectTransform>();
}

Vector3 Canvas::CanvasToWorld(Vector2 p) const {
  const float f = scaleFactor();
  switch (renderMode) {
    case RenderMode::ScreenSpaceOverlay:
      break;
    case RenderMode::ScreenSpaceCamera:
      if (Camera* cam = worldCamera.TryGet())
        return cam->ScreenToWorldPoint(Vector3{p * f, planeDistance});
      break;  // no camera: drawn as an overlay
    case RenderMode::WorldSpace: {
      const RectTransform* r = rectTransform();
      const Vector2 pivot = r ? r->pivot : Vector2{0.5f, 0.5f};
      // Moves the origin to the pivot: with size 200 by 100 and a centred pivot, (150, 50) becomes
      // (50, 0). Without a RectTransform the size is zero and p is unchanged.
      const Vector2 local = p - pivot * size();
      return transform().TransformPoint(Vector3{local, 0});
    }
  }
  return {p * f, 0};
}

void Canvas::OnEnable() {
  Runtime::Current().GetService<EventSystem>().Add(this);
}

void Canvas::OnDisable() {
  // With no event system there is nothing to remove.
  if (auto* es = Runtime::Current().FindService<EventSystem>()) es->Remove(this);
}

float CanvasScaler::ScaleFor(float w, float h) const {
  if (uiScaleMode == ScaleMode::ConstantPixelSize) return scaleFactor > 0 ? scaleFactor : 1;
  // The logarithms need positive ratios.
  if (referenceResolution.x <= 0 || referenceResolution.y <= 0 || w <= 0 || h <= 0) return 1;
  const float lw = std::log2(w / referenceResolution.x);
  const float lh = std::log2(h / referenceResolution.y);
  const float m = std::clamp(matchWidthOrHeight, 0.0f, 1.0f);
  // Blending logarithms treats doubling and halving alike: twice the reference width and half its
  // height, matched at 0.5, give 1, where averaging the factors would give 1.25.
  return std::exp2(lw + (lh - lw) * m);
}

}  // namespace engine

using namespace engine;
[[maybe_unused]] static const bool kEnums = [] {
  RegisterEnum<RenderMode>(
      {{"ScreenSpaceOverlay", 0}, {"ScreenSpaceCamera", 1}, {"WorldSpace", 2}});
  RegisterEnum<ScaleMode>({{"ConstantPixelSize", 0}, {"ScaleWithScreenSize", 1}});
  return true;
}();

// Size and the effective scale are computed on request, so only settings are listed.
TORVANE_TYPE(Canvas, "Canvas") {
  t.Field("renderMode", &Canvas::renderMode);
  t.Field("worldCamera", &Canvas::worldCamera);
  t.Field("planeDistance", &Canvas::planeDistance);
  t.Field("sortingOrder", &Canvas::sortingOrder);
}

TORVANE_TYPE(CanvasScaler, "CanvasScaler") {
  t.Field("uiScaleMode", &CanvasScaler::uiScaleMode);
  t.Field("scaleFactor", &CanvasScaler::scaleFactor);
  t.Field("referenceResolution", &CanvasScaler::referenceResolution);
  t.Field("matchWidthOrHeight", &CanvasScaler::matchWidthOrHeight);
}
