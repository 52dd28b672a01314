/*
 * Fills one order box with slot markers, slides it along the row and starts its clear animation.
 * Init stores the pointer that Transform() dereferences, so it must run before that accessor is
 * used. Each move reads the tuning data when called and picks one of four timing sets, by
 * direction and by journey. The clear animation waits on a timer of its own, independent of the
 * slide's wait.
 */
#include "game/motion/order_view.h"

#include "engine/core/field_codec.h"
#include "engine/rx/disposable.h"
#include "engine/rx/frame_streams.h"
#include "engine/tween/sequence.h"
#include "engine/tween/tween.h"
#include "game/model/parameter.h"
#include "game/model/stage_tuning.h"

namespace Torvane {

void OrderView::Init(const engine::SceneObject& orderPiecePrefab, float size) {
  _transform = &transform();
  for (const auto& anchor : _poins) {
    engine::SceneObject& marker = engine::Instantiate(orderPiecePrefab, _rootTransform.Get());
    // The marker hangs under the holder, not under the anchor, so it is placed by world position
    // to land on the anchor. Its scale stays relative to the holder.
    marker.transform().set_position(anchor->position());
    marker.transform().set_localScale({size, size, size});
  }
}

void OrderView::NextMove(bool isLeft, bool isStockDuration, bool isPlayAnimation) {
  const ParameterData& data = StageTuning();
  const MoveData& m = data.MoveData();
  const OrderStockData& os = data.OrderStockData();
  // Falls back to the component's own transform, so a move also works before Init has cached it.
  engine::Transform& self = _transform ? *_transform : transform();
  // Read at the call, not when the wait ends: the target is this position plus the distance. A box
  // at x = -4 with a distance of 2 ends at -2.
  const engine::Vector3 p0 = self.localPosition();

  float distance, wait, duration;
  engine::Ease ease;
  if (isLeft) {
    distance = os.OrderLeftDistance;
    wait = isStockDuration ? m.StockToNextOrderMoveWaitDuration : m.PickToNextOrderMoveWaitDuration;
    duration = isStockDuration ? m.StockToNextOrderMoveDuration : m.PickToNextOrderMoveDuration;
    ease = isStockDuration ? m.StockToNextOrderMoveEase : m.PickToNextOrderMoveEase;
  } else {
    distance = os.OrderRightDistance;
    wait =
        isStockDuration ? m.StockToOrderClearMoveWaitDuration : m.PickToOrderClearMoveWaitDuration;
    duration = isStockDuration ? m.StockToOrderClearMoveDuration : m.PickToOrderClearMoveDuration;
    ease = isStockDuration ? m.StockToOrderClearMoveEase : m.PickToOrderClearMoveEase;
  }

  if (isPlayAnimation) PlayClear(isStockDuration);

  engine::tween::NewSequence().Insert(
      data.Scaled(wait),
      engine::tween::LocalMove(self, p0 + engine::Vector3{distance, 0, 0}, data.Scaled(duration))
          .SetEase(ease));
}

void OrderView::PlayClear(bool isStockDuration) {
  const ParameterData& data = StageTuning();
  const MoveData& m = data.MoveData();
  const float delay = isStockDuration ? m.StockToOrderClearAnimationWaitDuration
                                      : m.PickToOrderClearAnimationWaitDuration;
  // The callback holds a bare `this`, so the subscription is tied to the component through AddTo.
  engine::rx::Timer(data.Scaled(delay))
      .Subscribe(
          [this, isStockDuration](const engine::rx::Unit&) { PlayClearAnimation(isStockDuration); })
      .AddTo(this);
}

void OrderView::PlayClearAnimation(bool isStockDuration) {
  const MoveData& m = StageTuning().MoveData();
  engine::Animator& animator = *_animator;
  // The speed is set before the state starts, so it already applies when Play is called.
  animator.SetFloat("Speed", isStockDuration ? m.StockToOrderClearAnimationSpeed
                                             : m.PickToOrderClearAnimationSpeed);
  animator.Play("Clear");
}

}  // namespace Torvane

using namespace Torvane;

// _transform is not listed because Init sets it at run time.
TORVANE_TYPE(OrderView, "OrderView") {
  t.Field("_animator", &OrderView::_animator);
  t.Field("_poins", &OrderView::_poins);
  t.Field("_rootTransform", &OrderView::_rootTransform);
}

// Registered here rather than with the rest of the tuning data: its box template names OrderView.
TORVANE_TYPE(OrderData, "OrderData") {
  t.Field("PieceId", &OrderData::PieceId);
  t.Field("PieceCount", &OrderData::PieceCount);
  t.Field("PieceSize", &OrderData::PieceSize);
  t.Field("OrderPrefab", &OrderData::OrderPrefab);
  t.Field("OrderPiecePrefab", &OrderData::OrderPiecePrefab);
}
