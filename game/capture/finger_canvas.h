#pragma once
// The on-screen finger of a capture: an image on a UI canvas that follows the pointer the input
// facade reports (so during playback it follows the recorded path), and that scene objects can
// stick to. Outside authoring the finger is never shown.

#include <map>

#include "engine/core/transform.h"
#include "engine/gfx/camera.h"
#include "engine/rx/observable.h"
#include "engine/task/cancellation.h"
#include "engine/tween/ease.h"
#include "engine/ui/canvas.h"
#include "engine/ui/rect_transform.h"
#include "game/framework/orv_singleton_behaviour.h"

class FingerCanvas : public OrvSingletonBehaviour<FingerCanvas> {
 public:
  void OnStart() override;
  void OnUpdate() override;

  // The target glides onto the finger over manualFingerStickDuration, then rides on it at
  // cameraDistance in front of the main camera, until released or destroyed.
  void StickOnFinger(engine::Transform& targetTransform, float cameraDistance);
  // Ends the ride, if any; the target stays where it was last put.
  void ReleaseFromFinger(engine::Transform& targetTransform);
  bool IsStuck(const engine::Transform& targetTransform) const {
    return _stickFingerCancellationTokenSources.count(&targetTransform) > 0;
  }

  engine::Ref<engine::Canvas> _canvas;
  engine::Ref<engine::RectTransform> _touchPoint;
  bool showFinger = true;
  float manualFingerStickDuration = 0;
  engine::Ease manualFingerStickEase = engine::Ease::Unset;

 private:
  engine::Vector3 GetStickFingerPosition(engine::Camera& mainCamera, float cameraDistance) const;

  engine::Ref<engine::RectTransform> _rectTransform;
  engine::Ref<engine::Camera> _canvasRenderCamera;
  std::map<const engine::Transform*, engine::CancellationTokenSource>
      _stickFingerCancellationTokenSources;
  engine::rx::Subject<engine::rx::Unit> _onUpdate;
};

// Shows a hand or pencil marker where the player really touches (the engine's input, not the
// facade), and reloads the active scene on R.
class OrvCreativeManager : public OrvSingletonBehaviour<OrvCreativeManager> {
 public:
  enum class TouchUI { None = 0, Hand = 1, GreenPencil = 2, YellowPencil = 3 };

  void OnStart() override;
  void OnUpdate() override;

  engine::Ref<engine::Canvas> _canvas;
  engine::Ref<engine::SceneObject> _hand;
  engine::Ref<engine::SceneObject> _greenPencil;
  engine::Ref<engine::SceneObject> _yellowPencil;
  TouchUI _touchUI = TouchUI::None;
  engine::Ref<engine::RectTransform> _touchPoint;

 private:
  engine::Ref<engine::RectTransform> _rectTransform;
};

// A marker with no behaviour of its own.
class OrvRecordingValidator : public OrvSingletonBehaviour<OrvRecordingValidator> {};
