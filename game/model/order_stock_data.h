#pragma once
// The stage's orders and the layout of the order row and the stock.

#include <vector>

#include "engine/core/scene_object.h"
#include "engine/core/type_registry.h"

namespace Torvane {
class OrderView;
}

// One order of the row: how many pieces of which kind, and the box and slot-marker templates.
struct OrderData {
  int PieceId = 0;
  int PieceCount = 0;
  float PieceSize = 1;
  engine::Ref<Torvane::OrderView> OrderPrefab;
  engine::Ref<engine::SceneObject> OrderPiecePrefab;
};

namespace Torvane {

class OrderStockData : public engine::Asset {
 public:
  std::vector<OrderData> Orders;
  float OrderLeftDistance = 5;
  float OrderRightDistance = 10;
  float OrderPieceDistance = 0.1f;
  float OrderPieceSize = 1;
  int StockCount = 5;
  float StockSize = 1;
  float StockDistanc = 1.3f;
  float StockPieceDistance = 0.1f;
  float StockPieceSize = 1;

  // Stage-start hook; nothing to prepare.
  void Init() {}
};

}  // namespace Torvane
