// Generated stages load as the shipped scene does and are assembled and playable.

#include <gtest/gtest.h>

#include <map>

#include "tests/common/scratch_dir.h"
#include "tests/common/stage_generator.h"
#include "tests/game/stage/ingame_fixture.h"

using namespace Torvane;
using torvane_test::WriteGeneratedScene;

namespace {

TEST(StageGeneratorTest, AGeneratedStageIsAssembledWithItsShapeAndPlays) {
  const torvane_test::ScratchDir scratch;
  const std::string dir = scratch / "generated_content";
  WriteGeneratedScene(TORVANE_SOURCE_DIR "/content", dir, "Generated", {3, 10, 37});
  engine::Application::set_contentPath(dir);
  engine::Runtime rt;
  engine::InstallInputPhase(rt);
  engine::content::InstallSceneResolver();
  engine::SceneManager::LoadSceneNow("Generated");
  for (int i = 0; i < 3; ++i) rt.Step(1.0f / 60);

  const auto plates = engine::FindObjectsByType<PlateVM>();
  const auto pieces = engine::FindObjectsByType<PieceVM>();
  ASSERT_EQ(plates.size(), 10u);
  ASSERT_EQ(pieces.size(), 37u);
  std::map<int, int> perLayer;
  for (auto* p : plates) ++perLayer[p->Model()->Layer()];
  EXPECT_EQ(perLayer, (std::map<int, int>{{0, 4}, {1, 3}, {2, 3}}));
  for (auto* p : pieces) EXPECT_TRUE(p->Model() && p->Model()->Plate());

  // A touch of a top-layer piece takes it.
  ASSERT_NE(engine::FindFirstObjectByType<InGameSceneVM>(), nullptr);
  for (auto* p : pieces) {
    if (p->Model()->Layer() != 0) continue;
    InGameInputManager::I()->TouchPiece(p->Model());
    EXPECT_TRUE(p->Model()->IsPicking());
    break;
  }
}

}  // namespace
