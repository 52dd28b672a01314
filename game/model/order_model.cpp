/*
 * Counts pieces into the current order of the row and, once its PieceCount is met, steps to the
 * next one, refusing further pieces until NextOrderMoveEnd() is called.
 */
#include "game/model/order_model.h"

#include <stdexcept>

#include "game/model/stage_tuning.h"

namespace Torvane {

OrderModel::OrderModel() : _orders(&StageTuning().OrderStockData().Orders) {
  if (_orders->empty()) throw std::out_of_range("OrderModel: OrderStockData.Orders holds no order");
  _currentOrder = &_orders->front();
  _clearOrderIndex = static_cast<int>(_orders->size());
}

bool OrderModel::CheckInToCurrentOrder(int pieceId) {
  if (pieceId != CurrentOrder().PieceId || _isNextOrderMove) return false;
  ++_currentOrderStockCount;
  return true;
}

bool OrderModel::CheckClearCurrentOrder() {
  if (_currentOrderStockCount < CurrentOrder().PieceCount) return false;
  NextOrder();
  _currentOrderStockCount = 0;
  return true;
}

void OrderModel::NextOrder() {
  _isNextOrderMove = true;
  ++_currentOrderIndex;
  // Past the last order the pointer stays on it, so CurrentOrder() remains readable: with 3
  // orders, index 3 equals _clearOrderIndex and CheckAllClearOrders() turns true.
  if (_currentOrderIndex < _clearOrderIndex) _currentOrder = &(*_orders)[_currentOrderIndex];
}

}  // namespace Torvane
