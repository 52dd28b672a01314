#pragma once
// The order row: builds one box per order at stage start, names the slot a flying piece lands on,
// and slides the row on when an order is cleared.

#include <memory>
#include <vector>

#include "engine/core/transform.h"
#include "engine/ui/graphic.h"
#include "game/framework/mvvm/mvvm.h"
#include "game/model/order_model.h"
#include "game/motion/order_view.h"

namespace Torvane {

class OrderVM : public Orv::MVVM::VM<OrderModel> {
 public:
  // Builds the row (box i stands i × OrderLeftDistance left of the template position), points the
  // model at the first box, then binds.
  void Init(std::shared_ptr<OrderModel> prop) override;
  // Anchor `index` of the current box, or this view-model's own transform past the last anchor.
  engine::Transform* GetIntoPoint(int index);
  // Slides the row after the model has moved on to the next order.
  void NextMove(bool isStockDuration);
  // The last order has no row to slide; its box still plays its clear animation.
  void ClearLast(bool isStockDuration);

  const std::vector<engine::Ref<OrderView>>& Views() const { return _views; }
  // "Order 3 of 8": the order whose box stands in the current place.
  std::string ProgressText() const;

  engine::Ref<engine::Transform> _orderParent;
  std::vector<engine::Ref<OrderView>> _views;
  float _leftDistanc = 0;
  // Optional label that follows the row's progress.
  engine::Ref<engine::Text> _progress;

 private:
  void ShowProgress(int shownIndex);
  int _shown = 0;
};

}  // namespace Torvane
