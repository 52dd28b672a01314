#pragma once
// The stock's slot layout: a centred line of StockCount slots; extra slot objects are hidden.

#include <vector>

#include "engine/core/component.h"
#include "engine/core/transform.h"

namespace Torvane {

class StockView : public engine::Behaviour {
 public:
  const std::vector<engine::Ref<engine::Transform>>& Poins() const { return _poins; }

  // Places, sizes and shows or hides every slot from the tuning data.
  void Init();

  std::vector<engine::Ref<engine::Transform>> _poins;  // left to right
};

}  // namespace Torvane
