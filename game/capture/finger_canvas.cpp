/*
 * Keeps a UI marker under the pointer and lets scene transforms ride on it. FingerCanvas looks up
 * its canvas rectangle and camera once at start; each update moves the marker first and then fires
 * _onUpdate, which drives the riders. A ride consists of a subscription to that subject plus a
 * tween on a shared offset, both governed by a cancellation source stored under the target's
 * address. OrvCreativeManager places its own marker in a similar way but reads the engine's input
 * directly, so an injected input strategy does not move it.
 */
#include "game/capture/finger_canvas.h"

#include <vector>

#include "engine/core/field_codec.h"
#include "engine/core/runtime.h"
#include "engine/input/input.h"
#include "engine/tween/tween.h"
#include "engine/ui/graphic.h"
#include "game/input/orv_input.h"

using engine::Vector2;
using engine::Vector3;

namespace {

// Null stands for an overlay canvas, whose corners are already screen pixels. OnStart calls this
// once and keeps the result, so a later change of render mode or main camera is not picked up.
engine::Camera* RenderCamera(const engine::Canvas& canvas) {
  switch (canvas.renderMode) {
    case engine::RenderMode::ScreenSpaceOverlay:
      return nullptr;
    case engine::RenderMode::ScreenSpaceCamera:
      return canvas.worldCamera.TryGet();
    case engine::RenderMode::WorldSpace:
      return engine::Camera::main();
  }
  return nullptr;
}

// An inactive object cuts off its whole subtree, so images below it are not collected even if they
// are active themselves.
void CollectImages(engine::SceneObject& o, std::vector<engine::Image*>& out) {
  if (!o.activeSelf()) return;
  for (engine::Image* i : o.GetComponents<engine::Image>()) out.push_back(i);
  for (const auto& c : o.children()) CollectImages(*c, out);
}

// The point under the pointer in the rectangle's local space, or the rectangle's pivot when the
// pointer's ray misses its plane.
Vector2 LocalPoint(const engine::RectTransform& rect, Vector3 screen, const engine::Camera* cam) {
  Vector2 local{0, 0};
  engine::RectTransformUtility::ScreenPointToLocalPointInRectangle(rect, {screen.x, screen.y}, cam,
                                                                   local);
  return local;
}

}  // namespace

void FingerCanvas::OnStart() {
  OrvSingletonBehaviour::OnStart();
  _rectTransform = _canvas->rectTransform();
  _canvasRenderCamera = RenderCamera(*_canvas);
  // The finger is visible only in the editor with showFinger set. Otherwise just the images are
  // switched off: the touch point goes on moving, so targets can still stick to an unseen finger.
  if (showFinger && engine::Application::isEditor()) return;
  std::vector<engine::Image*> images;
  CollectImages(_touchPoint->gameObject(), images);
  for (engine::Image* i : images) i->set_enabled(false);
}

void FingerCanvas::OnUpdate() {
  const Vector3 pointer = Shared::OrvInput::OrvInput::mousePosition();
  _touchPoint->anchoredPosition =
      LocalPoint(*_rectTransform, pointer, _canvasRenderCamera.TryGet());
  // Riders are told after the marker has moved, so they read this frame's position; firing earlier
  // would leave them a frame behind.
  _onUpdate.OnNext();
}

// Goes from the marker's corners to its pivot, from there to screen pixels, and then back into the
// world at cameraDistance from mainCamera. This bridges the canvas's camera and the scene's
// camera, which may differ.
Vector3 FingerCanvas::GetStickFingerPosition(engine::Camera& mainCamera,
                                             float cameraDistance) const {
  // The finger's pivot: screen pixels on an overlay canvas, a world point otherwise.
  const auto corners = _touchPoint->GetWorldCorners();
  const Vector2 pv = _touchPoint->pivot;
  // The pivot is interpolated first along the bottom and top edges, then between them. With
  // corners from (100, 200) to (180, 300) and a pivot of (0.25, 0.5), bottom is (120, 200), top is
  // (120, 300) and the result is (120, 250).
  const Vector3 bottom = corners[0] + (corners[3] - corners[0]) * pv.x;
  const Vector3 top = corners[1] + (corners[2] - corners[1]) * pv.x;
  const Vector3 world = bottom + (top - bottom) * pv.y;
  Vector3 screen = world;
  if (const engine::Camera* cam = _canvasRenderCamera.TryGet())
    screen = cam->WorldToScreenPoint(world);
  return mainCamera.ScreenToWorldPoint({screen.x, screen.y, cameraDistance});
}

void FingerCanvas::StickOnFinger(engine::Transform& targetTransform, float cameraDistance) {
  // A target has one ride at a time. Without this, insert_or_assign below would replace the old
  // source uncancelled, and the old subscription would go on moving the target.
  ReleaseFromFinger(targetTransform);
  engine::Camera* main = engine::Camera::main();
  // An earlier ride has already been ended at this point, so after a throw the target is stuck to
  // nothing.
  if (!main) throw engine::MissingReferenceError("missing reference to Camera: no main camera");
  engine::Ref<engine::Camera> mainCamera = main;
  engine::Ref<engine::Transform> target = &targetTransform;
  // The starting offset is target minus finger, so the first follow leaves the target where it is,
  // and easing the offset to zero brings it in. With the target at x = 5 and the finger at 2 the
  // offset is 3; once it has eased to 1.5 with the finger now at 4, the target is at 5.5. It is
  // shared because the tween writes it and follow reads it after this call has returned.
  auto offset = std::make_shared<Vector3>(targetTransform.position() -
                                          GetStickFingerPosition(*main, cameraDistance));
  auto follow = [this, target, mainCamera, cameraDistance, offset] {
    if (!target || !mainCamera) return;
    target->set_position(GetStickFingerPosition(*mainCamera, cameraDistance) + *offset);
  };
  // Two events end the ride: a cancel from ReleaseFromFinger, or the destruction of the target's
  // object.
  auto source = engine::CancellationTokenSource::CreateLinkedTokenSource(
      {engine::GetCancellationTokenOnDestroy(targetTransform.gameObject())});
  const engine::CancellationToken riding = source.Token();
  // The glide also places the target as it eases, so it never lags a frame behind the offset.
  engine::tween::To([offset] { return *offset; },
                    [offset, follow, riding](Vector3 v) {
                      *offset = v;
                      // The tween is tied to the object and not to the ride, so it can still be
                      // running after a release. It then changes only its own ride's offset and
                      // must not move the target, which may be on a new ride.
                      if (!riding.IsCancellationRequested()) follow();
                    },
                    Vector3{0, 0, 0}, manualFingerStickDuration)
      .SetEase(manualFingerStickEase)
      .SetLink(&targetTransform.gameObject());
  // The subscription outlasts the glide: once the offset is zero, it alone keeps the target on the
  // finger.
  engine::DisposeOnCancel(_onUpdate.AsObservable().Subscribe(follow), riding);
  _stickFingerCancellationTokenSources.insert_or_assign(&targetTransform, source);
}

void FingerCanvas::ReleaseFromFinger(engine::Transform& targetTransform) {
  auto it = _stickFingerCancellationTokenSources.find(&targetTransform);
  if (it == _stickFingerCancellationTokenSources.end()) return;
  // Cancelling disposes the subscription and silences a glide still in progress.
  it->second.Cancel();
  _stickFingerCancellationTokenSources.erase(it);
}

void OrvCreativeManager::OnStart() {
  OrvSingletonBehaviour::OnStart();
  _rectTransform = _canvas->rectTransform();
  // Only the chosen marker is switched on; the others keep the active state the scene gave them.
  switch (_touchUI) {
    case TouchUI::Hand:
      _hand->SetActive(true);
      break;
    case TouchUI::GreenPencil:
      _greenPencil->SetActive(true);
      break;
    case TouchUI::YellowPencil:
      _yellowPencil->SetActive(true);
      break;
    case TouchUI::None:
      break;
  }
}

void OrvCreativeManager::OnUpdate() {
  if (_touchPoint) {
    if (engine::Input::GetMouseButton(0)) {
      // The marker is placed before it is activated, so a new touch does not show it at the
      // previous touch's position.
      _touchPoint->anchoredPosition = LocalPoint(*_rectTransform, engine::Input::mousePosition(),
                                                 _canvas->worldCamera.TryGet());
      _touchPoint->gameObject().SetActive(true);
    }
    if (engine::Input::GetMouseButtonUp(0)) _touchPoint->gameObject().SetActive(false);
  }
  if (engine::Input::GetKeyDown(engine::KeyCode::R))
    if (engine::Scene* s = engine::SceneManager::GetActiveScene())
      engine::SceneManager::LoadSceneAsync(s->name());
}

// The constant exists only so that its initialiser registers the names at program start. The
// numbers must stay equal to those of the enum in the header.
[[maybe_unused]] static const bool kTouchUI = [] {
  engine::RegisterEnum<OrvCreativeManager::TouchUI>(
      {{"None", 0}, {"Hand", 1}, {"GreenPencil", 2}, {"YellowPencil", 3}});
  return true;
}();

TORVANE_TYPE(FingerCanvas, "FingerCanvas") {
  FingerCanvas::RegisterFields(t);
  t.Field("_canvas", &FingerCanvas::_canvas);
  t.Field("_touchPoint", &FingerCanvas::_touchPoint);
  t.Field("showFinger", &FingerCanvas::showFinger);
  t.Field("manualFingerStickDuration", &FingerCanvas::manualFingerStickDuration);
  t.Field("manualFingerStickEase", &FingerCanvas::manualFingerStickEase);
}

TORVANE_TYPE(OrvCreativeManager, "OrvCreativeManager") {
  OrvCreativeManager::RegisterFields(t);
  t.Field("_canvas", &OrvCreativeManager::_canvas);
  t.Field("_hand", &OrvCreativeManager::_hand);
  t.Field("_greenPencil", &OrvCreativeManager::_greenPencil);
  t.Field("_yellowPencil", &OrvCreativeManager::_yellowPencil);
  t.Field("_touchUI", &OrvCreativeManager::_touchUI);
  t.Field("_touchPoint", &OrvCreativeManager::_touchPoint);
}

TORVANE_TYPE(OrvRecordingValidator, "OrvRecordingValidator") {
  OrvRecordingValidator::RegisterFields(t);
}
