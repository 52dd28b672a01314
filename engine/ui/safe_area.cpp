/*
 * Refits UI to the screen by writing into components on the same object: a canvas scaler's match
 * and a rect transform's anchors. Both behaviours save the authored values on creation, before the
 * first fit overwrites them, and every fit starts from those, so repeated fits do not accumulate.
 * An update does nothing while the screen's change count equals the one last fitted.
 */
#include "engine/ui/safe_area.h"

#include "engine/core/field_codec.h"
#include "engine/core/scene_object.h"
#include "engine/platform/screen.h"
#include "engine/ui/canvas.h"
#include "engine/ui/rect_transform.h"

using namespace engine;

void WideScreenResize::OnCreate() {
  if (auto* scaler = gameObject().GetComponent<CanvasScaler>())
    authored_ = scaler->matchWidthOrHeight;
  Apply();
}

void WideScreenResize::OnUpdate() {
  if (fittedTo_ != Screen::changeCount()) Apply();
}

void WideScreenResize::Apply() {
  // Stamped before the scaler check, so an object without a scaler is not retried on every update.
  fittedTo_ = Screen::changeCount();
  auto* scaler = gameObject().GetComponent<CanvasScaler>();
  if (!scaler) return;
  const float rate = static_cast<float>(Screen::height()) / static_cast<float>(Screen::width());
  // The judge rate is 1136 / 640 = 1.775: 768 by 1024 gives 1.33 and matches the height, 1080 by
  // 1920 gives 1.778 and keeps the authored match.
  scaler->matchWidthOrHeight = rate < WideScreenJudgeRate ? 1 : authored_;
}

void SafeAreaBounds::OnCreate() {
  target = gameObject().GetComponent<RectTransform>();
  if (target) {
    authoredMin_ = target->anchorMin;
    authoredMax_ = target->anchorMax;
  }
  ApplySafeArea();
}

void SafeAreaBounds::OnUpdate() {
  if (fittedTo_ != Screen::changeCount()) ApplySafeArea();
}

namespace {
// Below the lower bound gives the lower bound, else above the upper gives the upper.
float ClampInto(float v, float lo, float hi) {
  if (v < lo) return lo;
  if (v > hi) return hi;
  return v;
}
}  // namespace

void SafeAreaBounds::ApplySafeArea() {
  fittedTo_ = Screen::changeCount();
  if (!target) return;
  Rect r = Screen::safeArea();
  // The area reaches 41 pixels higher, over the status bar's lower edge.
  r.height += 41;
  const float w = static_cast<float>(Screen::width()), h = static_cast<float>(Screen::height());
  const Vector2 min{r.x / w, r.y / h};
  const Vector2 max{(r.x + r.width) / w, (r.y + r.height) / h};
  // On a 1000 by 2000 screen with a safe area 1800 high from y = 100, the y limits are 0.05 and
  // 1941 / 2000 = 0.9705; authored anchors 0 and 1 move to them, anchors between them stay.
  target->anchorMin = {ClampInto(authoredMin_.x, min.x, max.x),
                       ClampInto(authoredMin_.y, min.y, max.y)};
  target->anchorMax = {ClampInto(authoredMax_.x, min.x, max.x),
                       ClampInto(authoredMax_.y, min.y, max.y)};
}

TORVANE_TYPE(WideScreenResize, "WideScreenResize") {}
TORVANE_TYPE(SafeAreaBounds, "SafeAreaBounds") {}
