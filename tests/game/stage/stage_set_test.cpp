// Stage assembly: the authoring command collecting plates and pieces and setting their depths,
// and Init building bound models, hole markers and the ignored cross-layer plate pairs.

#include <gtest/gtest.h>

#include "game/stage/stage_set.h"
#include "tests/common/piece_builder.h"
#include "tests/common/plate_builder.h"
#include "tests/common/tuning.h"

using namespace Torvane;
using engine::Vector3;

namespace {

// Builds a stage whose depths are wrong on purpose, so that the tests can see the authoring
// command correct them. plates[i] has its two pieces at pieces[2 * i] and pieces[2 * i + 1], and
// the checks rely on that order.
class StageSetTest : public ::testing::Test {
 protected:
  // Layer 0: plates A and B; layer 1: plate C and a plate root with no piece; layer 2: plate D.
  StageSetTest() {
    hole = std::make_unique<engine::SceneObject>("Hole");
    tuning.data.HolePrefab = hole.get();
    auto& root = engine::CreateObject("Stage");
    stage = &root.AddComponent<StageSet>();
    // Layer l belongs at depth 2 * l, so the three layers should end at 0, 2 and 4.
    stage->_layerDistance = 2;
    back = &engine::CreateObject("BackHoles");
    stage->stockTransform = &back->transform();
    const float xs[] = {-6, -2, 2, 6};
    const int layerOf[] = {0, 0, 1, 2};
    for (int l = 0; l < 3; ++l) {
      auto& layer = engine::CreateObject("Layer" + std::to_string(l), &root.transform());
      layer.transform().set_localPosition({0, 0, 7});  // the command puts it right
      layers.push_back(&layer);
    }
    for (int i = 0; i < 4; ++i) {
      auto p = torvane_test::MakePlate(std::string("Plate") + char('A' + i), {xs[i], 0, 0}, 1,
                                       &layers[layerOf[i]]->transform());
      // The x of each plate is kept, while the z of 3 is a wrong depth that the command has to
      // bring to 0.
      p.root->transform().set_localPosition({xs[i], 0, 3});
      plates.push_back(p);
      // Both pieces of a plate get the id 1 + i, so plate A holds ids 1 and 1, and plate D holds 4
      // and 4.
      pieces.push_back(
          &torvane_test::MakePiece("P0", 1 + i, p.root->transform(), {-0.5f, 0.5f, 0}));
      pieces.push_back(
          &torvane_test::MakePiece("P1", 1 + i, p.root->transform(), {0.5f, -0.5f, 0}));
    }
    // Hangs under layer 1 but gets no piece, so it must not appear in the collected list.
    empty = torvane_test::MakePlate("Empty", {10, 0, 0}, 1, &layers[1]->transform());
  }

  // Declared first, so the runtime exists before the tuning and the scene objects are created, and
  // is destroyed after the other members.
  engine::Runtime rt;
  torvane_test::Tuning tuning{std::vector<OrderData>{{1, 2, 1, {}, {}}}};
  // Owns the prefab; the tuning data only holds a raw pointer to it.
  std::unique_ptr<engine::SceneObject> hole;
  StageSet* stage = nullptr;
  engine::SceneObject* back = nullptr;
  std::vector<engine::SceneObject*> layers;
  std::vector<torvane_test::BuiltPlate> plates;
  torvane_test::BuiltPlate empty;
  std::vector<PieceVM*> pieces;
};

TEST_F(StageSetTest, AuthoringCollectsPlatesAndPiecesAndSetsDepths) {
  stage->SetupSerializeField();
  for (int l = 0; l < 3; ++l) EXPECT_FLOAT_EQ(layers[l]->transform().localPosition().z, 2.0f * l);
  const auto& list = stage->PlateSetDatas();
  ASSERT_EQ(list.size(), 4u) << "the plate root without a piece is skipped";
  const int layerOf[] = {0, 0, 1, 2};
  for (int i = 0; i < 4; ++i) {
    EXPECT_EQ(list[i].LayerIndex, layerOf[i]);
    EXPECT_EQ(list[i].PlateVM.Get(), plates[i].vm);
    ASSERT_EQ(list[i].PieceVMs.size(), 2u);
    // Index 2 * i is the P0 piece of plate i, so this also fixes the order in which pieces are
    // collected.
    EXPECT_EQ(list[i].PieceVMs[0].Get(), pieces[2 * i]);
    EXPECT_FLOAT_EQ(plates[i].root->transform().localPosition().z, 0);
    EXPECT_FLOAT_EQ(pieces[2 * i]->transform().localPosition().z, 0.1f);
    EXPECT_FLOAT_EQ(pieces[2 * i]->transform().localPosition().x, -0.5f) << "x and y stay";
  }
  // Running it again starts from an empty list.
  stage->SetupSerializeField();
  EXPECT_EQ(stage->PlateSetDatas().size(), 4u);
}

TEST_F(StageSetTest, InitBindsModelsAndIgnoresCollisionsAcrossLayersOnly) {
  stage->SetupSerializeField();
  // Read after the authoring command, which changes depths, and before Init, which records the
  // joint point.
  const Vector3 before = pieces[0]->transform().position();
  stage->Init();
  // Moving the piece now separates a stored joint point from one read live: only a stored one
  // still equals the earlier position.
  pieces[0]->transform().set_position({40, 40, 0});
  for (int i = 0; i < 4; ++i) {
    const auto& plate = plates[i].vm->Model();
    ASSERT_TRUE(plate);
    EXPECT_EQ(plate->Pieces().size(), 2u);
    EXPECT_EQ(plates[i].view->Layer(), plate->Layer());
    EXPECT_EQ(pieces[2 * i]->Model()->Plate(), plate.get());
    EXPECT_EQ(pieces[2 * i]->Model()->Id(), 1 + i);
  }
  EXPECT_EQ(pieces[0]->Model()->JointPoint(), before) << "taken at Init";
  EXPECT_EQ(pieces[0]->View().Model, pieces[0]->Model()) << "the view has the model";

  // Takes indexes into plates, where 0 and 1 are on layer 0, 2 is on layer 1 and 3 is on layer 2.
  auto ignored = [&](int a, int b) {
    return engine::Physics2D::GetIgnoreCollision(plates[a].view->Collider(),
                                                 plates[b].view->Collider());
  };
  EXPECT_FALSE(ignored(0, 1)) << "same layer";
  // Some pairs are asked in both orders, since the ignore has to hold whichever collider is named
  // first.
  for (auto [a, b] : {std::pair{0, 2}, {2, 0}, {1, 2}, {2, 1}, {0, 3}, {2, 3}})
    EXPECT_TRUE(ignored(a, b)) << a << "," << b;
}

TEST(StageSetHolesTest, HoleMarkersFollowTheirSwitches) {
  struct Case {
    bool screw, bg;
    size_t plateHoles, backHoles;
  };
  // Covers the four combinations of the two switches. With a single piece on the stage, each
  // switch accounts for either no marker or exactly one.
  for (Case c : {Case{false, false, 0, 0}, Case{true, false, 1, 0}, Case{false, true, 0, 1},
                 Case{true, true, 1, 1}}) {
    engine::Runtime local;  // a fresh stage per case
    torvane_test::Tuning t{std::vector<OrderData>{{1, 2, 1, {}, {}}}};
    auto prefab = std::make_unique<engine::SceneObject>("Hole");
    t.data.HolePrefab = prefab.get();
    t.data.IsScrewHole = c.screw;
    t.data.IsBGScrewHole = c.bg;
    t.data.HoleSizeRate = 0.5f;
    auto& root = engine::CreateObject("Stage");
    auto& s = root.AddComponent<StageSet>();
    auto& backHoles = engine::CreateObject("Back");
    s.stockTransform = &backHoles.transform();
    auto& layer = engine::CreateObject("Layer0", &root.transform());
    auto p = torvane_test::MakePlate("Plate", {0, 0, 0}, 1, &layer.transform());
    // At plate scale 2 the piece's local x of 0.25 becomes 0.5 in the world, so a marker placed
    // without regard to the scale would miss it. The scale also feeds the marker size: 2 times the
    // HoleSizeRate of 0.5 is 1.
    p.root->transform().set_localScale({2, 2, 2});
    auto& piece = torvane_test::MakePiece("P", 1, p.root->transform(), {0.25f, 0, 0});
    s.SetupSerializeField();
    s.Init();
    auto& mask = p.view->Mask();
    EXPECT_EQ(static_cast<size_t>(mask.childCount()), c.plateHoles);
    EXPECT_EQ(static_cast<size_t>(backHoles.transform().childCount()), c.backHoles);
    // Taken after the authoring command has set the depths, so it is the position that the markers
    // must match.
    const Vector3 at = piece.transform().position();
    if (c.plateHoles) {
      engine::Transform& h = *mask.GetChild(0);
      EXPECT_TRUE(engine::math::Approximately(h.localScale(), {1, 1, 1}, 1e-4f)) << "2 x 0.5";
      // The plate's marker sits 0.05 lower in z than the piece, with x and y unchanged.
      EXPECT_TRUE(engine::math::Approximately(h.position(), at + Vector3(0, 0, -0.05f), 1e-4f));
      // A turn of -90 degrees about x carries the y axis to -z. Comparing a rotated axis avoids
      // comparing quaternions, where q and -q mean the same rotation.
      EXPECT_TRUE(
          engine::math::Approximately(h.rotation() * Vector3(0, 1, 0), Vector3(0, 0, -1), 1e-4f))
          << "world Euler (-90, 0, 0)";
    }
    if (c.backHoles) {
      engine::Transform& h = *backHoles.transform().GetChild(0);
      // Unlike the marker on the plate, the one at the back has no depth offset and is compared
      // with the piece's own local scale.
      EXPECT_TRUE(engine::math::Approximately(h.position(), at, 1e-4f));
      EXPECT_EQ(h.localScale(), piece.transform().localScale());
    }
  }
}

}  // namespace
