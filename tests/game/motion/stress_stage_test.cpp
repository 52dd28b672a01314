// The generated stress stage assembles in full and plays through the ordinary input path.

#include "tests/game/motion/stress_stage.h"

#include <gtest/gtest.h>

#include "game/stage/piece_vm.h"
#include "game/stage/plate_vm.h"

using namespace engine;

namespace {

// Goes through the same steps as a shipped scene: the stage is registered, loaded by name and
// given one frame before its view models are counted.
TEST(StressStageTest, AllPlatesAndPiecesAssembleAndTapsRouteThem) {
  Application::set_contentPath(TORVANE_SOURCE_DIR "/content");
  Screen::SetSize(1080, 1920);
  Runtime rt;
  InstallInputPhase(rt);
  InputFeed::Reset();
  content::InstallSceneResolver();
  const motion_test::StressStage stage;
  stage.Register("StressTest");
  SceneManager::LoadSceneNow("StressTest");
  rt.Step(1.0f / 60);

  int pieces = 0, plates = 0;
  // A view model with no model adds nothing, so a piece that exists but was left unbound makes the
  // total fall short.
  for (auto* p : FindObjectsByType<Torvane::PieceVM>()) pieces += p->Model() ? 1 : 0;
  for (auto* p : FindObjectsByType<Torvane::PlateVM>()) plates += p->Model() ? 1 : 0;
  EXPECT_EQ(pieces, stage.pieces());
  EXPECT_EQ(plates, stage.plates());
  EXPECT_EQ(stage.pieces(), 1000);
  EXPECT_EQ(stage.plates(), 200);

  int picked = 0;
  // One failed tap ends the test here, so the count of three below is compared only after three
  // successful taps.
  for (int i = 0; i < 3; ++i) ASSERT_TRUE(motion_test::TapNextPiece(rt, 1.0f / 60));
  for (auto* p : FindObjectsByType<Torvane::PieceVM>()) picked += p->Model()->IsPicking() ? 1 : 0;
  EXPECT_EQ(picked, 3);
  InputFeed::Reset();
  Screen::Reset();
}

}  // namespace
