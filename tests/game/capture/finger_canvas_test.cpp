// The capture overlay: the finger follows the facade's pointer, objects stick to it with a glide,
// the creative manager's marker shows real touches, and R reloads the scene.

#include <gtest/gtest.h>

#include "engine/core/runtime.h"
#include "engine/gfx/camera.h"
#include "engine/input/input.h"
#include "engine/platform/screen.h"
#include "engine/ui/canvas.h"
#include "engine/ui/graphic.h"
#include "engine/ui/rect_transform.h"
#include "game/capture/finger_canvas.h"
#include "game/input/orv_input.h"

using namespace engine;
using Shared::OrvInput::DefaultInputStrategy;
using Shared::OrvInput::OrvInput;

namespace {

// An object by path in any loaded scene (the capture singletons survive scene loads).
SceneObject* Node(const char* path) {
  // The first loaded scene that has the path wins, so a name present in two scenes gives the
  // earlier one.
  for (Scene* s : SceneManager::loadedScenes())
    if (SceneObject* o = s->Find(path)) return o;
  return nullptr;
}

// Builds an overlay canvas of 1000 x 1000 pixels with a finger image, and an orthographic main
// camera that shows 10 x 10 world units (one unit is 100 pixels), looking along +z from z = -10.
class FingerTest : public ::testing::Test {
 protected:
  FingerTest() {
    Screen::SetSize(1000, 1000);
    InstallInputPhase(rt);
    OrvInput::InjectInputStrategy(std::make_shared<DefaultInputStrategy>());
    // The builder runs when the scene is loaded, not here, and reads touchUI through this, so a
    // test can choose the marker up to its call of Load().
    SceneManager::RegisterScene("Overlay", [this](Scene& s) { Build(s); });
  }

  void Build(Scene& s) {
    auto cam = std::make_unique<SceneObject>("Main Camera");
    cam->set_tag("MainCamera");
    auto& c = cam->AddComponent<Camera>();
    c.set_orthographic(true);
    // Half the height of the view: 5 gives 10 units over 1000 pixels, and the square screen gives
    // the same across.
    c.set_orthographicSize(5);
    cam->transform().set_position({0, 0, -10});
    s.AddRoot(std::move(cam));

    auto canvas = std::make_unique<SceneObject>("Capture");
    // Inactive while it is put together, and switched on only once the fields of both behaviours
    // are set, so that neither becomes active with missing references.
    canvas->SetActive(false);
    canvas->AddComponent<RectTransform>();
    auto& cv = canvas->AddComponent<Canvas>();
    auto& finger = canvas->AddChild(std::make_unique<SceneObject>("Finger"));
    auto& fr = finger.AddComponent<RectTransform>();
    fr.sizeDelta = {0, 0};
    auto& tip = finger.AddChild(std::make_unique<SceneObject>("Tip"));
    tip.AddComponent<RectTransform>();
    tip.AddComponent<Image>();
    auto& fc = canvas->AddComponent<FingerCanvas>();
    fc._canvas = &cv;
    fc._touchPoint = &fr;
    // One second with linear easing makes the glide easy to count: each default frame of 0.25 s
    // covers a quarter of the way.
    fc.manualFingerStickDuration = 1;
    fc.manualFingerStickEase = Ease::Linear;

    auto& marker = canvas->AddChild(std::make_unique<SceneObject>("Marker"));
    auto& mr = marker.AddComponent<RectTransform>();
    marker.SetActive(false);
    auto& hand = marker.AddChild(std::make_unique<SceneObject>("Hand"));
    hand.SetActive(false);
    auto& green = marker.AddChild(std::make_unique<SceneObject>("Green"));
    green.SetActive(false);
    auto& cm = canvas->AddComponent<OrvCreativeManager>();
    cm._canvas = &cv;
    cm._hand = &hand;
    cm._greenPencil = &green;
    // Both pencils share one object, so a single check on Green covers either of them being
    // switched on.
    cm._yellowPencil = &green;
    cm._touchUI = touchUI;
    cm._touchPoint = &mr;
    canvas->SetActive(true);
    s.AddRoot(std::move(canvas));

    auto box = std::make_unique<SceneObject>("Box");
    s.AddRoot(std::move(box));
  }

  // Has to run before finger or box is used, as both are null until then. They are raw pointers
  // into loaded objects; box is not refreshed when the scene is loaded again by other means.
  void Load() {
    SceneManager::LoadSceneNow("Overlay");
    finger = FingerCanvas::I();
    box = &Node("Box")->transform();
  }
  void Frame(float dt = 0.25f) { rt.Step(dt); }
  Vector2 Anchored() const { return finger->_touchPoint->anchoredPosition; }

  Runtime rt;
  OrvCreativeManager::TouchUI touchUI = OrvCreativeManager::TouchUI::Hand;
  FingerCanvas* finger = nullptr;
  Transform* box = nullptr;
};

// The canvas centre is pixel (500, 500) and y runs upward, so the pointer at (700, 250) gives
// (200, -250) and the top left corner (0, 1000) gives (-500, 500).
TEST_F(FingerTest, OnAnOverlayTheFingerSitsAtThePointerInCanvasUnits) {
  Load();
  InputFeed::MoveMouse({700, 250});
  Frame();
  EXPECT_EQ(Anchored(), (Vector2{200, -250})) << "from the canvas centre, no camera";
  InputFeed::MoveMouse({0, 1000});
  Frame();
  EXPECT_EQ(Anchored(), (Vector2{-500, 500})) << "whether or not a button is held";
}

class FingerShown : public FingerTest, public ::testing::WithParamInterface<bool> {};

// The parameter is the editor flag, set before the scene is built so that it already holds when
// the finger starts. Only the enabled state of the image may depend on it; the position must be
// the same for both values.
TEST_P(FingerShown, OnlyInAuthoringAreTheFingerImagesOn) {
  Application::set_isEditor(GetParam());
  Load();
  Frame();
  auto* tip = Node("Capture/Finger/Tip")->GetComponent<Image>();
  EXPECT_EQ(tip->enabled(), GetParam());
  InputFeed::MoveMouse({700, 250});
  Frame();
  EXPECT_EQ(Anchored(), (Vector2{200, -250})) << "hidden or not, it moves";
}

INSTANTIATE_TEST_SUITE_P(Authoring, FingerShown, ::testing::Bool());

// The box starts 2 units from the finger, so two frames of 0.25 s leave it at 1 and four at 0. The
// pointer then moves to pixel (600, 300), which is world (1, -2) at 100 pixels a unit. The 10
// given to StickOnFinger is the distance from the camera at z = -10, hence z = 0.
TEST_F(FingerTest, AStuckObjectGlidesOntoTheFingerAndThenFollowsIt) {
  Load();
  InputFeed::MoveMouse({500, 500});  // the finger at world (0, 0)
  Frame();
  box->set_position({2, 0, 0});
  finger->StickOnFinger(*box, 10);
  Frame();
  Frame();
  EXPECT_NEAR(box->position().x, 1, 1e-4) << "half way after 0.5 s";
  EXPECT_NEAR(box->position().y, 0, 1e-4);
  Frame();
  Frame();
  EXPECT_NEAR(box->position().x, 0, 1e-4) << "on the finger after 1 s";
  InputFeed::MoveMouse({600, 300});
  Frame();
  EXPECT_NEAR(box->position().x, 1, 1e-4) << "and riding on it";
  EXPECT_NEAR(box->position().y, -2, 1e-4);
  EXPECT_NEAR(box->position().z, 0, 1e-4) << "10 in front of the camera";
}

// The second glide starts at x = 1 and is half done after two frames, at 0.5; the first one, had
// it simply gone on, would have reached 0 by then. After the release the pointer goes to world (4,
// 4), so any remaining pull would show in both coordinates.
TEST_F(FingerTest, StickingAgainRestartsTheGlideAndReleaseLeavesTheObjectWhereItIs) {
  Load();
  InputFeed::MoveMouse({500, 500});
  Frame();
  box->set_position({2, 0, 0});
  finger->StickOnFinger(*box, 10);
  Frame();
  Frame();
  ASSERT_NEAR(box->position().x, 1, 1e-4);
  finger->StickOnFinger(*box, 10);  // from 1 unit away, over a full second again
  Frame();
  Frame();
  EXPECT_NEAR(box->position().x, 0.5f, 1e-4);
  finger->ReleaseFromFinger(*box);
  EXPECT_FALSE(finger->IsStuck(*box));
  InputFeed::MoveMouse({900, 900});
  Frame();
  Frame();
  EXPECT_NEAR(box->position().x, 0.5f, 1e-4) << "released during the glide: it stays";
  EXPECT_NEAR(box->position().y, 0, 1e-4);
  finger->ReleaseFromFinger(*box);  // not stuck: nothing happens
}

// There is no value to compare: the test passes by getting through the frames after the destroy.
// box must not be read from there on.
TEST_F(FingerTest, ADestroyedTargetEndsItsRide) {
  Load();
  Frame();
  finger->StickOnFinger(*box, 10);
  Destroy(&box->gameObject());
  Frame();
  Frame();  // a ride still running would touch a freed transform
  SUCCEED();
}

TEST_F(FingerTest, TheMarkerShowsRealTouchesOnly) {
  Load();
  Frame();
  auto* marker = Node("Capture/Marker");
  // activeSelf is the object's own flag, so the hand can be on while its parent, the marker, is
  // still off.
  EXPECT_TRUE(Node("Capture/Marker/Hand")->activeSelf());
  EXPECT_FALSE(marker->activeSelf());
  InputFeed::MoveMouse({250, 750});
  InputFeed::SetMouseButton(0, true);
  Frame();
  EXPECT_TRUE(marker->activeSelf());
  // Pixel (250, 750) less the centre (500, 500).
  EXPECT_EQ(marker->GetComponent<RectTransform>()->anchoredPosition, (Vector2{-250, 250}));
  InputFeed::SetMouseButton(0, false);
  Frame();
  EXPECT_FALSE(marker->activeSelf());
}

TEST_F(FingerTest, WithNoMarkerChosenNoneIsSwitchedOnYetTheTouchPointShows) {
  // Set before Load(), because the builder copies the value into the component.
  touchUI = OrvCreativeManager::TouchUI::None;
  Load();
  Frame();
  EXPECT_FALSE(Node("Capture/Marker/Hand")->activeSelf());
  EXPECT_FALSE(Node("Capture/Marker/Green")->activeSelf());
  InputFeed::SetMouseButton(0, true);
  Frame();
  EXPECT_TRUE(Node("Capture/Marker")->activeSelf());
}

TEST_F(FingerTest, RReloadsTheActiveScene) {
  Load();
  Frame();
  // Moved off the origin, so that a box which survived the reload would be told from a rebuilt
  // one. The old pointer is not followed after the reload; the new box is looked up in the active
  // scene.
  Transform* before = box;
  before->set_position({3, 3, 3});
  InputFeed::SetKey(KeyCode::R, true);
  Frame();
  InputFeed::SetKey(KeyCode::R, false);
  // Leaves frames for the reload to finish before the new box is looked up.
  for (int i = 0; i < 3; ++i) Frame();
  Transform& after = SceneManager::GetActiveScene()->Find("Box")->transform();
  EXPECT_EQ(after.position(), (Vector3{0, 0, 0})) << "rebuilt from the scene's builder";
}

}  // namespace
