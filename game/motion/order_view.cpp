#include "game/motion/order_view.h"

#include "engine/core/field_codec.h"

using namespace Torvane;

TORVANE_TYPE(OrderView, "OrderView") {
  t.Field("_poins", &OrderView::_poins);
  t.Field("_rootTransform", &OrderView::_rootTransform);
}
