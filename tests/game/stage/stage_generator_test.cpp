// Generated stages load as the shipped scene does and are assembled and playable.

#include <gtest/gtest.h>

#include <map>
#include <vector>

#include "game/stage/plate_view.h"
#include "tests/common/scratch_dir.h"
#include "tests/common/stage_generator.h"
#include "tests/game/stage/ingame_fixture.h"

using namespace Torvane;
using torvane_test::WriteGeneratedScene;

namespace {

TEST(StageGeneratorTest, AGeneratedStageIsAssembledWithItsShapeAndPlays) {
  const torvane_test::ScratchDir scratch;
  const std::string dir = scratch / "generated_content";
  // The three numbers are layers, plates and pieces; the checks below expect the same 3, 10 and 37
  // back from the loaded scene.
  WriteGeneratedScene(TORVANE_SOURCE_DIR "/content", dir, "Generated", {3, 10, 37});
  // Set before the load, so that the scene is looked up in the scratch folder rather than in the
  // source content.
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
  // Ten plates over three layers leave one spare, which goes to layer 0: 4, 3 and 3.
  EXPECT_EQ(perLayer, (std::map<int, int>{{0, 4}, {1, 3}, {2, 3}}));
  for (auto* p : pieces) EXPECT_TRUE(p->Model() && p->Model()->Plate());

  // A touch of a top-layer piece takes it.
  ASSERT_NE(engine::FindFirstObjectByType<InGameSceneVM>(), nullptr);
  for (auto* p : pieces) {
    // Layer 0 has no layer above it, so no plate can cover the piece and refuse the touch. The
    // first such piece is enough, hence the break.
    if (p->Model()->Layer() != 0) continue;
    InGameInputManager::I()->TouchPiece(p->Model());
    EXPECT_TRUE(p->Model()->IsPicking());
    break;
  }
}

// The plates of one layer never overlap: each plate's outline (a rectangle here), in the world,
// keeps clear of every other one of its layer; plates of different layers may overlap.
TEST(StageGeneratorTest, PlatesOfOneLayerDoNotOverlap) {
  const torvane_test::ScratchDir scratch;
  const std::string dir = scratch / "generated_content";
  WriteGeneratedScene(TORVANE_SOURCE_DIR "/content", dir, "Generated", {3, 40, 80});
  engine::Application::set_contentPath(dir);
  engine::Runtime rt;
  engine::content::InstallSceneResolver();
  engine::SceneManager::LoadSceneNow("Generated");
  rt.Step(1.0f / 60);

  struct Box {
    std::string path;
    float x0, y0, x1, y1;
  };
  std::map<std::string, std::vector<Box>> layers;  // by the layer's object path
  for (PlateView* v : engine::FindObjectsByType<PlateView>()) {
    const engine::PolygonCollider2D& c = v->Collider();
    // The bounds start inside out, so the first point replaces all four of them.
    Box b{v->gameObject().path(), 1e9f, 1e9f, -1e9f, -1e9f};
    for (engine::Vector2 p : c.points()) {
      // Collider points are local to the plate; comparing plates needs them in world space, with
      // position, rotation and scale applied.
      const engine::Vector3 w = c.transform().TransformPoint({p.x, p.y, 0});
      b.x0 = std::min(b.x0, w.x);
      b.y0 = std::min(b.y0, w.y);
      b.x1 = std::max(b.x1, w.x);
      b.y1 = std::max(b.y1, w.y);
    }
    // Cuts the path at the first slash after "Layer": Stage/Layer1/PlateA gives the key
    // Stage/Layer1, so plates under one layer object share an entry.
    const std::string layer = b.path.substr(0, b.path.find('/', b.path.find("Layer")));
    layers[layer].push_back(b);
  }
  ASSERT_EQ(layers.size(), 3u);
  int pairs = 0;
  for (const auto& [layer, boxes] : layers)
    for (size_t i = 0; i < boxes.size(); ++i)
      for (size_t j = i + 1; j < boxes.size(); ++j, ++pairs) {
        const Box &a = boxes[i], &b = boxes[j];
        // Two boxes are apart when one ends before the other begins on x or on y. The <= lets
        // plates share an edge.
        const bool apart = a.x1 <= b.x0 || b.x1 <= a.x0 || a.y1 <= b.y0 || b.y1 <= a.y0;
        EXPECT_TRUE(apart) << a.path << " overlaps " << b.path << " in " << layer;
      }
  // Guards against passing with almost nothing compared. An even split of 40 plates, 14, 13 and
  // 13, gives 91 + 78 + 78 = 247 pairs.
  EXPECT_GT(pairs, 100);
}

}  // namespace
