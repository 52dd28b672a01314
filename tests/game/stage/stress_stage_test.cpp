// The generated stress stage assembles in full and plays through the ordinary input path.

#include <gtest/gtest.h>

#include "game/stage/piece_vm.h"
#include "game/stage/plate_vm.h"
#include "tests/common/game_rig.h"
#include "tests/common/tap_player.h"

using namespace engine;

namespace {

TEST(StressStageTest, AllPlatesAndPiecesAssembleAndTapsRouteThem) {
  torvane_test::InGame game(torvane_test::kStress);
  Runtime& rt = game.rt;

  int pieces = 0, plates = 0;
  // Only pieces that have a model are counted, so an object that loaded but was never bound lowers
  // the total.
  for (auto* p : FindObjectsByType<Torvane::PieceVM>()) pieces += p->Model() ? 1 : 0;
  for (auto* p : FindObjectsByType<Torvane::PlateVM>()) plates += p->Model() ? 1 : 0;
  EXPECT_EQ(pieces, 1000);
  EXPECT_EQ(plates, 200);

  int picked = 0;
  for (int i = 0; i < 3; ++i) ASSERT_TRUE(torvane_test::TapNextPiece(rt, 1.0f / 60));
  for (auto* p : FindObjectsByType<Torvane::PieceVM>()) picked += p->Model()->IsPicking() ? 1 : 0;
  // Three taps have to leave three different pieces picking; tapping one piece twice would count
  // once and give 2.
  EXPECT_EQ(picked, 3);
}

}  // namespace
