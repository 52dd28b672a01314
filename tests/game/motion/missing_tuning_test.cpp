// The views that read the tuning data when the scene has no Parameter: a clear error naming it,
// which the runtime logs against the hook, where an unchecked lookup would crash.

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "engine/core/runtime.h"
#include "engine/core/scene_object.h"
#include "game/motion/order_vm.h"
#include "game/motion/stock_view.h"
#include "game/stage/piece_view.h"

using namespace engine;
using namespace Torvane;

namespace {

void ExpectMissingParameter(const std::function<void()>& use) {
  try {
    use();
    ADD_FAILURE() << "no Parameter exists, yet the tuning was read";
  } catch (const MissingReferenceError& e) {
    EXPECT_NE(std::string(e.what()).find("Parameter"), std::string::npos) << e.what();
  }
}

TEST(MissingTuningTest, ViewsThatReadTheTuningNameTheMissingParameter) {
  Runtime rt;
  ExpectMissingParameter([] { CreateObject("Stock").AddComponent<StockView>().Init(); });
  ExpectMissingParameter([] {
    CreateObject("Piece").AddComponent<PieceView>().PieceMove(PieceMoveType::PickToStock, nullptr,
                                                              nullptr);
  });
  ExpectMissingParameter([] { CreateObject("Order").AddComponent<OrderVM>().Init(nullptr); });
}

}  // namespace
