/*
 * Lays the stock's slots out in a line centred on their parent, taking count, spacing and size
 * from the tuning data.
 */
#include "game/motion/stock_view.h"

#include "engine/core/field_codec.h"
#include "game/model/parameter.h"
#include "game/model/stage_tuning.h"

namespace Torvane {

void StockView::Init() {
  const Torvane::OrderStockData& data = StageTuning().OrderStockData();
  const int n = data.StockCount;
  const float d = data.StockDistanc;
  const float s = data.StockSize;
  // Centred on the holder: b = -d (n - 1) / 2, computed as the odd and even halves.
  float b = 0;
  // For n = 5 and d = 2, b is -4 and the slots run from -4 to 4; for n = 4, b is -1 - 2 = -3 and
  // they stand at -3, -1, 1, 3.
  if (n > 0)
    b = n % 2 == 1 ? -d * static_cast<float>((n - 1) / 2)
                   : -d / 2 - d * static_cast<float>(n / 2 - 1);
  for (size_t i = 0; i < _poins.size(); ++i) {
    engine::Transform& slot = *_poins[i];
    slot.set_localPosition({b + d * static_cast<float>(i), 0, 0});
    slot.set_localScale({s, s, s});
    slot.gameObject().SetActive(static_cast<int>(i) < n);
  }
}

}  // namespace Torvane

using namespace Torvane;

TORVANE_TYPE(StockView, "StockView") {
  t.Field("_poins", &StockView::_poins);
}
