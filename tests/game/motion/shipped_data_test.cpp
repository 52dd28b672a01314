// The tuning assets that ship with the game load, name sounds that exist, and keep the timings in
// the relations the stage flow relies on.

#include <gtest/gtest.h>

#include "engine/audio/audio_clip.h"
#include "engine/content/content.h"
#include "engine/core/resources.h"
#include "engine/core/runtime.h"
#include "game/motion/parameter.h"

using namespace engine;
using namespace Torvane;

namespace {

class ShippedDataTest : public ::testing::Test {
 protected:
  ShippedDataTest() {
    Application::set_contentPath(TORVANE_SOURCE_DIR "/content");
    Resources::ClearCache();
  }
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

}  // namespace
