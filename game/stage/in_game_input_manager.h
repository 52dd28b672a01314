#pragma once
// Turns a stage press into a touched piece: a 2D ray under the pointer finds the touch target,
// and a piece that no plate above it covers is emitted on the touched-piece subject.

#include <memory>

#include "engine/math/math.h"
#include "engine/rx/observable.h"
#include "game/framework/orv_singleton_behaviour.h"
#include "game/input/orv_input.h"

namespace Torvane {

class PieceModel;

// Something that reacts when the pointer query hits its collider.
class ITouchTarget {
 public:
  virtual ~ITouchTarget() = default;
  virtual void OnTouch() = 0;
};

class InGameInputManager : public OrvSingletonBehaviour<InGameInputManager> {
 public:
  // One UI-gated strategy shared by every instance.
  static const std::shared_ptr<Shared::OrvInput::IInputStrategy>& InputStrategy();

  void OnStart() override;
  void OnUpdate() override;

  virtual void TouchPiece(const std::shared_ptr<PieceModel>& model);
  // The subject itself, so that holders can also emit.
  engine::rx::Subject<std::shared_ptr<PieceModel>>& OnInputTouchPiece() {
    return _onInputTouchPiece;
  }

 protected:
  virtual void CheckTargetTouch(engine::Vector3 touchPos);

 private:
  engine::rx::Subject<std::shared_ptr<PieceModel>> _onInputTouchPiece;
};

}  // namespace Torvane
