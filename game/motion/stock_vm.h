#pragma once
// The stock's view-model: lays out the slots at stage start and names the slot a piece lands on.

#include <memory>

#include "engine/core/transform.h"
#include "game/framework/mvvm/mvvm.h"
#include "game/model/stock_model.h"
#include "game/motion/stock_view.h"

namespace Torvane {

class StockVM : public Orv::MVVM::VM<StockModel> {
 public:
  // Binds first, then lays out the slots.
  void Init(std::shared_ptr<StockModel> prop) override;
  StockView& View() const { return *_view; }
  // Slot `index` of the view, or this view-model's own transform past the last slot.
  engine::Transform* GetIntoPoint(int index);

  engine::Ref<StockView> _view;

 protected:
  void Bind() override { VM::Bind(); }
};

}  // namespace Torvane
