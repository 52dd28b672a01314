/*
 * Connects the stock's model to its slot view and turns a slot index into a transform.
 */
#include "game/motion/stock_vm.h"

#include "engine/core/field_codec.h"

namespace Torvane {

void StockVM::Init(std::shared_ptr<StockModel> prop) {
  VM::Init(std::move(prop));
  _view->Init();
}

engine::Transform* StockVM::GetIntoPoint(int index) {
  const auto& slots = _view->Poins();
  // Checked against the whole slot list, so hidden slots are returned too.
  if (index >= 0 && index < static_cast<int>(slots.size())) return slots[index].Get();
  return &transform();
}

}  // namespace Torvane

using namespace Torvane;

TORVANE_TYPE(StockVM, "StockVM") {
  t.Field("_view", &StockVM::_view);
}
