// Piece touch: the pointer query finds a piece's touch target through the main camera, and the
// cover test refuses a piece whose outline lies under a plate of a layer above.

#include <gtest/gtest.h>

#include "engine/gfx/camera.h"
#include "game/model/piece_model.h"
#include "game/stage/in_game_input_manager.h"
#include "game/stage/piece_touch_target.h"
#include "tests/common/plate_builder.h"

using namespace Torvane;
using engine::Vector3;

namespace {

class ProbeInputManager : public InGameInputManager {
 public:
  using InGameInputManager::CheckTargetTouch;
};

class TouchTest : public ::testing::Test {
 protected:
  TouchTest() {
    auto& cam = engine::CreateObject("Main Camera");
    cam.set_tag("MainCamera");
    cam.transform().set_position({0, 0, -10});
    camera = &cam.AddComponent<engine::Camera>();
    camera->set_orthographic(true);
    camera->set_orthographicSize(10);
    input = &engine::CreateObject("Input").AddComponent<ProbeInputManager>();
    sub = input->OnInputTouchPiece().Subscribe(
        [this](const std::shared_ptr<PieceModel>& m) { touched.push_back(m); });
  }
  ~TouchTest() override { sub.Dispose(); }

  // A plate of the layer at depth = layer, and a piece of it (a square of half size 0.3).
  std::pair<PieceTouchTarget*, std::shared_ptr<PieceModel>> PieceOn(int layer, Vector3 at) {
    auto plate = torvane_test::MakePlate("Plate" + std::to_string(plates.size()),
                                         {at.x, at.y, static_cast<float>(layer)}, 0.5f);
    plates.push_back(plate);
    auto& piece = engine::CreateObject("Piece", &plate.root->transform());
    piece.transform().set_localPosition({0, 0, -0.1f});
    auto& body = piece.AddComponent<engine::Rigidbody2D>();
    body.set_bodyType(engine::RigidbodyType2D::Kinematic);
    auto& collider = piece.AddComponent<engine::PolygonCollider2D>();
    collider.set_isTrigger(true);
    collider.set_points({{-0.3f, -0.3f}, {0.3f, -0.3f}, {0.3f, 0.3f}, {-0.3f, 0.3f}});
    auto& target = piece.AddComponent<PieceTouchTarget>();
    target._collider = &collider;
    auto model = std::make_shared<PieceModel>(1, layer, piece.transform().position());
    plate.vm->Init(std::make_shared<PlateModel>(std::vector{model}, layer));
    target.Init(model);
    return {&target, model};
  }
  // A plate alone (no pieces of its own), covering around `at`.
  void Cover(int layer, Vector3 at, float half) {
    auto plate = torvane_test::MakePlate("Cover" + std::to_string(plates.size()),
                                         {at.x, at.y, static_cast<float>(layer)}, half);
    plate.vm->Init(std::make_shared<PlateModel>(std::vector<std::shared_ptr<PieceModel>>{}, layer));
    plates.push_back(plate);
  }

  engine::Runtime rt;
  engine::Camera* camera = nullptr;
  ProbeInputManager* input = nullptr;
  std::vector<torvane_test::BuiltPlate> plates;
  std::vector<std::shared_ptr<PieceModel>> touched;
  engine::rx::Disposable sub;
};

TEST_F(TouchTest, PlatesOfALayerAboveRefuseTheTouchOthersNever) {
  struct Case {
    int coverLayer;
    bool accepted;
  };
  float x = -8;
  for (Case c : {Case{1, false}, Case{2, true}, Case{3, true}}) {
    auto [target, model] = PieceOn(2, {x, 0, 0});
    // The cover overlaps only the piece's right edge, not its centre.
    Cover(c.coverLayer, {x + 0.9f, 0, 0}, 0.65f);
    touched.clear();
    target->OnTouch();
    EXPECT_EQ(touched.size(), c.accepted ? 1u : 0u) << "cover on layer " << c.coverLayer;
    x += 4;
  }
}

TEST_F(TouchTest, OwnColliderOrCollidersWithoutAPlateViewDoNotBlock) {
  auto [target, model] = PieceOn(1, {0, 0, 0});
  // A collider in front of the piece whose parent is no plate.
  auto& holder = engine::CreateObject("Decor");
  auto& deco = engine::CreateObject("Shape", &holder.transform());
  deco.transform().set_position({0.3f, 0.3f, -5});
  deco.AddComponent<engine::PolygonCollider2D>().set_points(
      {{-0.2f, -0.2f}, {0.2f, -0.2f}, {0, 0.2f}});
  target->OnTouch();
  target->OnTouch();
  ASSERT_EQ(touched.size(), 2u) << "each accepted touch emits once";
  EXPECT_EQ(touched[0], model);
}

TEST_F(TouchTest, ThePointerQueryTouchesTheTargetUnderIt) {
  auto [target, model] = PieceOn(0, {2, 3, 0});
  const Vector3 screen = camera->WorldToScreenPoint({2, 3, 0});
  input->CheckTargetTouch(screen);
  ASSERT_EQ(touched.size(), 1u);
  EXPECT_EQ(touched[0], model);
  // Over the plate but beside the piece: a hit without a touch target does nothing.
  input->CheckTargetTouch(camera->WorldToScreenPoint({2.45f, 3.45f, 0}));
  // Over nothing at all.
  input->CheckTargetTouch(camera->WorldToScreenPoint({-9, -9, 0}));
  EXPECT_EQ(touched.size(), 1u);

  // A target without a model (not assembled) is inert.
  target->Init(nullptr);
  input->CheckTargetTouch(screen);
  EXPECT_EQ(touched.size(), 1u);
}

}  // namespace
