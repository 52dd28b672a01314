// The tuning assets that ship with the game load, name sounds that exist, keep the timings in
// the relations the stage flow relies on, and ask only for pieces the shipped stage holds.

#include <gtest/gtest.h>

#include <map>

#include "engine/anim/animator.h"
#include "engine/audio/audio_clip.h"
#include "engine/content/content.h"
#include "engine/core/resources.h"
#include "engine/core/runtime.h"
#include "game/model/parameter.h"
#include "game/motion/order_view.h"
#include "game/motion/stock_view.h"
#include "game/stage/piece_vm.h"

using namespace engine;
using namespace Torvane;

namespace {

class ShippedDataTest : public ::testing::Test {
 protected:
  ShippedDataTest() { Application::set_contentPath(TORVANE_SOURCE_DIR "/content"); }
  Runtime rt;
};

TEST_F(ShippedDataTest, EverySoundNameFindsABuiltInClip) {
  auto& a = content::LoadAsset<AudioData>("Data/AudioData");
  EXPECT_NE(Resources::Load<AudioClip>("BGM/" + a.BgmName), nullptr) << a.BgmName;
  for (const std::string* se :
       {&a.PiecePickSEName, &a.StockPickSEName, &a.StockIntoSEName, &a.OrderIntoSEName}) {
    ASSERT_FALSE(se->empty());
    EXPECT_NE(Resources::Load<AudioClip>("SE/" + *se), nullptr) << *se;
  }
  EXPECT_GT(a.BgmVolume, 0);
  EXPECT_GT(a.SEVolume, 0);
}

TEST_F(ShippedDataTest, StockPiecesAreCalledInOnlyAfterTheRowHasSlid) {
  auto& m = content::LoadAsset<MoveData>("Data/MoveData");
  // A call-in before the slide ends would send pieces to a box that is still moving into place.
  EXPECT_GT(m.PickToNextOrderPieceWaitDuration,
            m.PickToNextOrderMoveWaitDuration + m.PickToNextOrderMoveDuration);
  EXPECT_GT(m.PickToNextOrderPieceWaitDuration,
            m.PickToOrderClearMoveWaitDuration + m.PickToOrderClearMoveDuration);
  EXPECT_GT(m.StockToNextOrderPieceWaitDuration,
            m.StockToNextOrderMoveWaitDuration + m.StockToNextOrderMoveDuration);
  EXPECT_GT(m.StockToNextOrderPieceWaitDuration,
            m.StockToOrderClearMoveWaitDuration + m.StockToOrderClearMoveDuration);
}

TEST_F(ShippedDataTest, OrdersFitTheirBoxesAndTheStageHoldsEveryPieceTheyWant) {
  auto& p = content::LoadAsset<ParameterData>("Data/ParameterData");
  const OrderStockData& os = p.OrderStockData();
  ASSERT_FALSE(os.Orders.empty());
  if (p.IsScrewHole || p.IsBGScrewHole) {
    EXPECT_TRUE(p.HolePrefab);
  }
  std::map<int, int> wanted;
  for (size_t i = 0; i < os.Orders.size(); ++i) {
    SCOPED_TRACE("order " + std::to_string(i));
    const OrderData& o = os.Orders[i];
    ASSERT_TRUE(o.OrderPrefab);
    EXPECT_TRUE(o.OrderPiecePrefab);
    EXPECT_GE(o.PieceCount, 1);
    // A piece numbered past the anchors would land on the row's holder instead of a slot.
    EXPECT_GE(static_cast<int>(o.OrderPrefab->Poins().size()), o.PieceCount);
    ASSERT_TRUE(o.OrderPrefab->_animator);
    bool hasClear = false;
    for (const auto& s : o.OrderPrefab->_animator->states()) hasClear |= s.name == "Clear";
    EXPECT_TRUE(hasClear);
    wanted[o.PieceId] += o.PieceCount;
  }

  content::InstallSceneResolver();
  SceneManager::LoadSceneNow("Ingame");
  std::map<int, int> onBoard;
  for (PieceVM* piece : FindObjectsByType<PieceVM>()) ++onBoard[piece->PieceId()];
  for (auto [kind, count] : wanted) EXPECT_GE(onBoard[kind], count) << "kind " << kind;
  StockView* stock = FindFirstObjectByType<StockView>();
  ASSERT_NE(stock, nullptr);
  EXPECT_GE(static_cast<int>(stock->Poins().size()), os.StockCount)
      << "every stock slot has an object";
}

}  // namespace
