/*
 * Lays out rectangles from anchors, pivot, offset and size within their parents, and maps screen
 * points back into them. CanvasRect recurses up the parents to the root canvas and gives canvas
 * units; rect describes the element about its own pivot, without its scale. GetWorldCorners
 * carries CanvasRect to where the root canvas is drawn, and the hit test works on those corners.
 * Results are not cached, so a change to a parent shows in the next call.
 */
#include "engine/ui/rect_transform.h"

#include <cmath>

#include "engine/core/field_codec.h"
#include "engine/gfx/camera.h"
#include "engine/ui/canvas.h"

namespace engine {

RectTransform* RectTransform::parentRect() const {
  SceneObject* p = gameObject().parent();
  return p ? p->GetComponent<RectTransform>() : nullptr;
}

Canvas* RectTransform::canvas() const {
  return gameObject().GetComponentInParent<Canvas>(true);
}

Canvas* RectTransform::rootCanvas() const {
  Canvas* root = nullptr;
  // Does not stop at the first canvas: each one found replaces the last, which leaves the
  // outermost.
  for (SceneObject* o = &gameObject(); o; o = o->parent())
    if (auto* c = o->GetComponent<Canvas>()) root = c;
  return root;
}

namespace {

// The size of this element inside a parent rectangle of the given size.
Vector2 SizeIn(const RectTransform& r, Vector2 parent) {
  // The anchors take a share of the parent and sizeDelta adds to it: a parent 800 wide with
  // anchors 0.25 and 0.75 and a sizeDelta of 20 gives 420. Equal anchors leave sizeDelta alone as
  // the size.
  return {parent.x * (r.anchorMax.x - r.anchorMin.x) + r.sizeDelta.x,
          parent.y * (r.anchorMax.y - r.anchorMin.y) + r.sizeDelta.y};
}

Vector2 ParentSize(const RectTransform& r) {
  if (auto* c = r.gameObject().GetComponent<Canvas>();
      c && c->isRootCanvas() && c->renderMode != RenderMode::WorldSpace)
    return c->size();
  if (RectTransform* p = r.parentRect()) return {p->CanvasRect().width, p->CanvasRect().height};
  return {0, 0};
}

}  // namespace

Rect RectTransform::rect() const {
  if (auto* c = gameObject().GetComponent<Canvas>(); c && c->isRootCanvas()) {
    const Vector2 s = c->size();
    return {-pivot.x * s.x, -pivot.y * s.y, s.x, s.y};
  }
  const Vector2 s = SizeIn(*this, ParentSize(*this));
  // The pivot is the origin here: a width of 100 with pivot 0.5 runs from -50 to 50.
  return {-pivot.x * s.x, -pivot.y * s.y, s.x, s.y};
}

Rect RectTransform::CanvasRect() const {
  if (auto* c = gameObject().GetComponent<Canvas>(); c && c->isRootCanvas()) {
    const Vector2 s = c->size();
    return {0, 0, s.x, s.y};
  }
  RectTransform* p = parentRect();
  const Rect pr = p ? p->CanvasRect() : Rect{};
  const Vector2 size = SizeIn(*this, {pr.width, pr.height});
  // The anchor reference point: the anchors' box blended by the pivot.
  const Vector2 amin{pr.x + anchorMin.x * pr.width, pr.y + anchorMin.y * pr.height};
  const Vector2 amax{pr.x + anchorMax.x * pr.width, pr.y + anchorMax.y * pr.height};
  // With anchors at 0 and 800 and a pivot of 0.25 the reference is 200; an anchoredPosition of 10
  // then puts the pivot at 210.
  const Vector2 ref = amin + (amax - amin) * pivot;
  const Vector2 pv = ref + anchoredPosition;
  const Vector3 sc = transform().localScale();
  const Vector2 scaled{size.x * sc.x, size.y * sc.y};
  // Scaling keeps the pivot in place: a width of 100 at scale 2, with pivot 0.5 at 210, runs from
  // 110 to 310.
  return {pv.x - pivot.x * scaled.x, pv.y - pivot.y * scaled.y, scaled.x, scaled.y};
}

std::array<Vector3, 4> RectTransform::GetWorldCorners() const {
  const Rect r = CanvasRect();
  // Bottom left, top left, top right, bottom right. ScreenPointToLocalPointInRectangle takes its
  // edges from corners 0, 1 and 3, so the order matters.
  const Vector2 pts[4] = {
      {r.xMin(), r.yMin()}, {r.xMin(), r.yMax()}, {r.xMax(), r.yMax()}, {r.xMax(), r.yMin()}};
  std::array<Vector3, 4> out{};
  Canvas* c = rootCanvas();
  for (int i = 0; i < 4; ++i) out[i] = c ? c->CanvasToWorld(pts[i]) : Vector3(pts[i], 0);
  return out;
}

bool RectTransformUtility::ScreenPointToLocalPointInRectangle(const RectTransform& rt,
                                                              Vector2 screenPoint,
                                                              const Camera* cam,
                                                              Vector2& localPoint) {
  const auto c = rt.GetWorldCorners();
  // With no camera the corners are compared in screen pixels, so the ray starts at the point
  // itself and runs straight along z.
  Vector3 origin{screenPoint, -1}, dir{0, 0, 1};
  if (cam) {
    const Ray ray = cam->ScreenPointToRay(Vector3{screenPoint, 0});
    origin = ray.origin;
    dir = ray.direction;
  }
  const Vector3 u = c[3] - c[0], v = c[1] - c[0];
  const Vector3 n = glm::cross(u, v);
  const float denom = glm::dot(n, dir);
  // Near zero when the ray runs along the rectangle's plane or the corners enclose no area; there
  // is no single hit point then.
  if (std::abs(denom) < 1e-12f) return false;
  const float t = glm::dot(n, c[0] - origin) / denom;
  // The plane lies behind the ray's start, so the camera cannot see the hit.
  if (cam && t < 0) return false;
  const Vector3 hit = origin + dir * t;
  const float uu = glm::dot(u, u), vv = glm::dot(v, v);
  if (uu <= 0 || vv <= 0) return false;
  // Projects the hit on each edge as a fraction, 0 to 1 inside. On a rect from -50 to 50, a
  // fraction of 0.75 becomes 25 locally. Points outside give fractions beyond that range and still
  // succeed.
  const float a = glm::dot(hit - c[0], u) / uu;
  const float b = glm::dot(hit - c[0], v) / vv;
  const Rect r = rt.rect();
  localPoint = {r.x + a * r.width, r.y + b * r.height};
  return std::isfinite(localPoint.x) && std::isfinite(localPoint.y);
}

bool RectTransformUtility::RectangleContainsScreenPoint(const RectTransform& rt,
                                                        Vector2 screenPoint, const Camera* cam) {
  Vector2 p;
  if (!ScreenPointToLocalPointInRectangle(rt, screenPoint, cam, p)) return false;
  const Rect r = rt.rect();
  // Both edges are included, so a point on the border shared by two elements lies in both.
  return p.x >= r.xMin() && p.x <= r.xMax() && p.y >= r.yMin() && p.y <= r.yMax();
}

}  // namespace engine

using engine::RectTransform;
TORVANE_TYPE(RectTransform, "RectTransform") {
  t.Field("anchorMin", &RectTransform::anchorMin);
  t.Field("anchorMax", &RectTransform::anchorMax);
  t.Field("pivot", &RectTransform::pivot);
  t.Field("anchoredPosition", &RectTransform::anchoredPosition);
  t.Field("sizeDelta", &RectTransform::sizeDelta);
}
