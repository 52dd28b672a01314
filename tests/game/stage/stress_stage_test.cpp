// The generated stress stage assembles in full and plays through the ordinary input path.

#include <gtest/gtest.h>

#include "engine/content/content.h"
#include "game/stage/piece_vm.h"
#include "game/stage/plate_vm.h"
#include "game/stage/stage_generator.h"
#include "tests/common/scratch_dir.h"
#include "tests/game/stage/tap_player.h"

using namespace engine;

namespace {

TEST(StressStageTest, AllPlatesAndPiecesAssembleAndTapsRouteThem) {
  const torvane_test::ScratchDir scratch;
  const std::string dir = scratch / "stress_content";
  Torvane::WriteGeneratedScene(TORVANE_SOURCE_DIR "/content", dir, "StressTest", {3, 200, 1000});
  Application::set_contentPath(dir);
  Screen::SetSize(1080, 1920);
  Runtime rt;
  InstallInputPhase(rt);
  content::InstallSceneResolver();
  SceneManager::LoadSceneNow("StressTest");
  rt.Step(1.0f / 60);

  int pieces = 0, plates = 0;
  for (auto* p : FindObjectsByType<Torvane::PieceVM>()) pieces += p->Model() ? 1 : 0;
  for (auto* p : FindObjectsByType<Torvane::PlateVM>()) plates += p->Model() ? 1 : 0;
  EXPECT_EQ(pieces, 1000);
  EXPECT_EQ(plates, 200);

  int picked = 0;
  for (int i = 0; i < 3; ++i) ASSERT_TRUE(torvane_test::TapNextPiece(rt, 1.0f / 60));
  for (auto* p : FindObjectsByType<Torvane::PieceVM>()) picked += p->Model()->IsPicking() ? 1 : 0;
  EXPECT_EQ(picked, 3);
}

}  // namespace
