#pragma once
// The order row: which order is being filled, how many pieces are routed to it, and the advance.

#include <vector>

#include "engine/core/transform.h"
#include "game/framework/mvvm/mvvm.h"
#include "game/model/order_stock_data.h"

namespace Torvane {

class OrderModel : public Orv::MVVM::Model {
 public:
  // Reads the orders of the tuning data; throws std::out_of_range when there are none.
  OrderModel();

  // The tuning asset's own array.
  const std::vector<OrderData>& Orders() const { return *_orders; }
  int CurrentOrderIndex() const { return _currentOrderIndex; }
  const OrderData& CurrentOrder() const { return *_currentOrder; }
  engine::Transform* CurrentOrderTransform() const { return _currentOrderTransform; }
  int ClearOrderIndex() const { return _clearOrderIndex; }
  int CurrentOrderStockCount() const { return _currentOrderStockCount; }
  bool IsNextOrderMove() const { return _isNextOrderMove; }

  // Counts the piece in when it is of the current order's kind and no advance is pending.
  bool CheckInToCurrentOrder(int pieceId);
  // Advances the row when the current order has all its pieces routed.
  bool CheckClearCurrentOrder();
  void NextOrder();
  bool CheckAllClearOrders() const { return _currentOrderIndex >= _clearOrderIndex; }
  void NextOrderMoveEnd() { _isNextOrderMove = false; }
  void SetCurrentOrderTransform(engine::Transform* order) { _currentOrderTransform = order; }

 private:
  const std::vector<OrderData>* _orders;
  int _currentOrderIndex = 0;
  const OrderData* _currentOrder = nullptr;
  engine::Transform* _currentOrderTransform = nullptr;
  int _clearOrderIndex = 0;
  int _currentOrderStockCount = 0;
  bool _isNextOrderMove = false;
};

}  // namespace Torvane
