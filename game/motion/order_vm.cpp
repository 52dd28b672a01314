/*
 * Builds the row of order boxes and keeps it in step with the model's current order. _views
 * follows the sequence of the model's orders, so one index serves both. The model advances first
 * and the row follows: NextMove takes the box before the current index as the one just finished.
 */
#include "game/motion/order_vm.h"

#include <algorithm>

#include "engine/core/field_codec.h"
#include "game/model/parameter.h"
#include "game/model/stage_tuning.h"

namespace Torvane {

void OrderVM::Init(std::shared_ptr<OrderModel> prop) {
  _leftDistanc = StageTuning().OrderStockData().OrderLeftDistance;
  _views.clear();
  const std::vector<OrderData>& orders = prop->Orders();
  for (size_t i = 0; i < orders.size(); ++i) {
    const OrderData& order = orders[i];
    OrderView& view = engine::Instantiate(*order.OrderPrefab, _orderParent.Get());
    view.Init(*order.OrderPiecePrefab, order.PieceSize);
    engine::Transform& t = view.Transform();
    engine::Vector3 p = t.localPosition();
    // With a distance of 3, box 2 starts at -6 and needs two slides of +3 to reach the place where
    // box 0 began.
    p.x -= static_cast<float>(i) * _leftDistanc;
    t.set_localPosition(p);
    _views.emplace_back(&view);
  }
  // Must come before prop is moved away below. At least one order is required: at(0) throws
  // std::out_of_range on an empty row.
  prop->SetCurrentOrderTransform(&_views.at(0)->RootTransform());
  VM::Init(std::move(prop));
  ShowProgress(0);
}

std::string OrderVM::ProgressText() const {
  return "Order " + std::to_string(_shown + 1) + " of " + std::to_string(_views.size());
}

void OrderVM::ShowProgress(int shownIndex) {
  // Eight boxes allow 0 to 7. The inner max keeps the upper bound at 0 for an empty row, as
  // std::clamp needs bounds in order.
  _shown = std::clamp(shownIndex, 0, std::max(0, static_cast<int>(_views.size()) - 1));
  if (engine::Text* label = _progress.TryGet()) label->text = ProgressText();
}

engine::Transform* OrderVM::GetIntoPoint(int index) {
  const OrderView& box = *_views.at(static_cast<size_t>(_prop->CurrentOrderIndex()));
  if (index >= 0 && index < static_cast<int>(box.Poins().size())) return box.Poins()[index].Get();
  return &transform();
}

void OrderVM::NextMove(bool isStockDuration) {
  const int c = _prop->CurrentOrderIndex();
  // k is the finished box. With c = 3, boxes 0 to 2 slide by the right distance, box 2 alone may
  // play its clear animation, and boxes from 3 on slide by the left distance.
  const int k = c - 1;
  if (c < static_cast<int>(_views.size()))
    _prop->SetCurrentOrderTransform(&_views[c]->RootTransform());
  const MoveData& m = StageTuning().MoveData();
  const bool animate = isStockDuration ? m.StockToOrderClearAnimation : m.PickToOrderClearAnimation;
  for (int i = 0; i < static_cast<int>(_views.size()); ++i)
    _views[i]->NextMove(i > k, isStockDuration, animate && i == k);
  ShowProgress(c);
}

void OrderVM::ClearLast(bool isStockDuration) {
  const MoveData& m = StageTuning().MoveData();
  const bool animate = isStockDuration ? m.StockToOrderClearAnimation : m.PickToOrderClearAnimation;
  if (animate && !_views.empty()) _views.back()->PlayClear(isStockDuration);
}

}  // namespace Torvane

using namespace Torvane;

TORVANE_TYPE(OrderVM, "OrderVM") {
  t.Field("_orderParent", &OrderVM::_orderParent);
  t.Field("_views", &OrderVM::_views);
  t.Field("_leftDistanc", &OrderVM::_leftDistanc);
  t.Field("_progress", &OrderVM::_progress);
}
