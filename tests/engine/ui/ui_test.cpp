// UI layout (anchors, scaler), pointer delivery by the event system, the screen-point conversion,
// and the two device-fitting behaviours.

#include <gtest/gtest.h>

#include <cmath>

#include "engine/gfx/camera.h"
#include "engine/input/input.h"
#include "engine/platform/screen.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
#include "engine/ui/event_system.h"
#include "engine/ui/graphic.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/safe_area.h"

using namespace engine;

namespace {

// Checks where UI elements land on the screen and which of them gets a pointer press. Tests build
// canvases and elements in the fixture's runtime, then either read the corners back or feed mouse
// state and step the runtime, whose input phase, installed in the constructor, delivers it. A fed
// change is therefore seen only at the next step. Where the screen equals the 1080 x 1920
// reference the scale is 1, so canvas units read as pixels. The last two tests instead hand a
// detached object to the active scene and check the result without stepping.
struct UiTest : ::testing::Test {
  UiTest() { InstallInputPhase(rt); }
  // A match of 0 scales by width alone and 1 by height alone. The scaler's fields are set before
  // the Canvas is added.
  SceneObject& MakeCanvas(Vector2 reference = {1080, 1920}, float match = 0) {
    SceneObject& o = CreateObject("Canvas");
    o.AddComponent<RectTransform>();
    auto& s = o.AddComponent<CanvasScaler>();
    s.uiScaleMode = ScaleMode::ScaleWithScreenSize;
    s.referenceResolution = reference;
    s.matchWidthOrHeight = match;
    o.AddComponent<Canvas>();
    return o;
  }
  // Position and size are in canvas units, before the scale. With equal anchors the size is the
  // element's own; with anchors apart it is added to the span between them, so a negative size
  // leaves a margin.
  RectTransform& MakeElement(SceneObject& parent, const char* name, Vector2 amin, Vector2 amax,
                             Vector2 pivot, Vector2 pos, Vector2 size) {
    SceneObject& o = CreateObject(name, &parent.transform());
    auto& r = o.AddComponent<RectTransform>();
    r.SetAnchors(amin, amax);
    r.pivot = pivot;
    r.anchoredPosition = pos;
    r.sizeDelta = size;
    return r;
  }
  // Press and release each get a step of their own, so that they arrive as two separate changes of
  // the button.
  void Tap(Vector2 at) {
    InputFeed::MoveMouse(at);
    InputFeed::SetMouseButton(0, true);
    rt.Step(1.0f / 60);
    InputFeed::SetMouseButton(0, false);
    rt.Step(1.0f / 60);
  }
  // Members are built before the constructor body runs, so the input phase is installed into a
  // live runtime. Each test has its own fixture and so its own runtime.
  Runtime rt;
};

// Corner 0 is the lower left and corner 2 the upper right. Two opposite corners are enough because
// the rectangles checked here are not rotated.
void ExpectRect(const std::array<Vector3, 4>& c, float x0, float y0, float x1, float y1) {
  EXPECT_NEAR(c[0].x, x0, 0.01f);
  EXPECT_NEAR(c[0].y, y0, 0.01f);
  EXPECT_NEAR(c[2].x, x1, 0.01f);
  EXPECT_NEAR(c[2].y, y1, 0.01f);
}

TEST_F(UiTest, TheScalerAndAnchorsPlaceElementsAtEveryScreenSize) {
  struct Case {
    int w, h;
    float match, scale;
  };
  // Scale is the width ratio to the power (1 - match) times the height ratio to the power match.
  // In the last case the ratios are 2 and 1, so a match of 0.5 gives the square root of 2, not the
  // plain average 1.5.
  const Case cases[] = {
      {1080, 1920, 0, 1},
      {540, 960, 0, 0.5f},
      {768, 1024, 0, 768.0f / 1080},
      {768, 1024, 1, 1024.0f / 1920},
      {2160, 1920, 0.5f, std::sqrt(2.0f)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.w << "x" << c.h << " match " << c.match);
    Screen::SetSize(c.w, c.h);
    SceneObject& canvas = MakeCanvas({1080, 1920}, c.match);
    const float s = c.scale;
    EXPECT_NEAR(canvas.GetComponent<Canvas>()->scaleFactor(), s, 1e-4f);
    // Pinned to the top right corner, 10 units in.
    auto& corner = MakeElement(canvas, "Corner", {1, 1}, {1, 1}, {1, 1}, {-10, -10}, {100, 50});
    // The pivot is the element's own top right corner, so its size extends left and down: the left
    // edge is 10 + 100 units in from the right, the bottom edge 10 + 50 down from the top.
    ExpectRect(corner.GetWorldCorners(), c.w - 110 * s, c.h - 60 * s, c.w - 10 * s, c.h - 10 * s);
    // Stretched over the canvas with a 10 unit margin, and a child centred in it.
    auto& panel = MakeElement(canvas, "Panel", {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {-20, -20});
    // A size of -20 makes the panel 20 units smaller than the canvas, and the centred pivot splits
    // that into 10 on each side.
    ExpectRect(panel.GetWorldCorners(), 10 * s, 10 * s, c.w - 10 * s, c.h - 10 * s);
    auto& child =
        MakeElement(panel.gameObject(), "Child", {0.5f, 0}, {0.5f, 0}, {0.5f, 0}, {0, 5}, {40, 40});
    // The child hangs from the middle of the panel's bottom edge, not the canvas's: 10 units of
    // margin plus its own 5 put its bottom at 15, and its height of 40 puts the top at 55.
    ExpectRect(child.GetWorldCorners(), c.w / 2.0f - 20 * s, 15 * s, c.w / 2.0f + 20 * s, 55 * s);
    Destroy(canvas);
    // Destroy takes effect during a step, so this clears the canvas away before the next screen
    // size is set.
    rt.Step(0.01f);
  }
}

// The box's pivot sits at (100, 100). Its half size of 50 doubles to 100, giving edges at 0 and
// 200, and the stretched child must follow without any scale of its own.
TEST_F(UiTest, LocalScaleScalesAnElementAndItsChildrenAboutThePivot) {
  Screen::SetSize(1080, 1920);
  SceneObject& canvas = MakeCanvas();
  auto& box = MakeElement(canvas, "Box", {0, 0}, {0, 0}, {0.5f, 0.5f}, {100, 100}, {100, 100});
  box.transform().set_localScale({2, 2, 1});
  auto& inner =
      MakeElement(box.gameObject(), "Inner", {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {0, 0});
  ExpectRect(box.GetWorldCorners(), 0, 0, 200, 200);
  ExpectRect(inner.GetWorldCorners(), 0, 0, 200, 200);
  EXPECT_EQ(box.rect().width, 100) << "rect() is before scale";
}

// Counts the pointer events it is sent.
class Counter : public Behaviour, public IPointerDownHandler, public IPointerUpHandler {
 public:
  int downs = 0, ups = 0;
  // Stays -1 until a press arrives.
  int last_button = -1;
  void OnPointerDown(const PointerEventData& e) override {
    ++downs;
    last_button = e.button;
  }
  void OnPointerUp(const PointerEventData&) override { ++ups; }
};

TEST_F(UiTest, APressOnAButtonAboveACoverReachesOnlyTheButton) {
  Screen::SetSize(1080, 1920);
  SceneObject& canvas = MakeCanvas();
  auto& cover = MakeElement(canvas, "Cover", {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {0, 0});
  // Fully transparent, yet it must still take presses: the tap at (100, 100) relies on that.
  cover.gameObject().AddComponent<Image>().color = {0, 0, 0, 0};
  auto& counter = cover.gameObject().AddComponent<Counter>();
  auto& b =
      MakeElement(canvas, "Button", {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {200, 100});
  auto& image = b.gameObject().AddComponent<Image>();
  auto& button = b.gameObject().AddComponent<Button>();
  int clicks = 0;
  button.onClick.AddListener([&] { ++clicks; });
  // A label over the button does not take presses.
  auto& label = MakeElement(b.gameObject(), "Label", {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {0, 0});
  label.gameObject().AddComponent<Text>().text = "OK";

  // The button covers x 440 to 640 and y 910 to 1010, so this point is on it and on the cover
  // beneath, while (100, 100) is on the cover alone.
  Tap({540, 960});
  EXPECT_EQ(clicks, 1);
  EXPECT_EQ(counter.downs, 0);
  EXPECT_EQ(counter.ups, 0);
  EXPECT_TRUE(EventSystem::IsPointerOverGameObject());

  Tap({100, 100});
  EXPECT_EQ(clicks, 1);
  EXPECT_EQ(counter.downs, 1);
  EXPECT_EQ(counter.ups, 1);

  // Pressed on the button, released off it: the button is released but not clicked.
  InputFeed::MoveMouse({540, 960});
  // Not done with Tap, because the pressed state and its tint have to be looked at between press
  // and release.
  InputFeed::SetMouseButton(0, true);
  rt.Step(1.0f / 60);
  EXPECT_TRUE(button.isPressed());
  EXPECT_EQ(image.tint, button.pressedColor);
  InputFeed::MoveMouse({100, 100});
  InputFeed::SetMouseButton(0, false);
  rt.Step(1.0f / 60);
  EXPECT_FALSE(button.isPressed());
  EXPECT_EQ(image.tint, button.normalColor);
  EXPECT_EQ(clicks, 1);
  EXPECT_EQ(counter.ups, 1) << "the release belongs to the button's press";

  // The right button reaches handlers but clicks nothing; a disabled button clicks nothing.
  InputFeed::MoveMouse({100, 100});
  InputFeed::SetMouseButton(1, true);
  rt.Step(1.0f / 60);
  EXPECT_EQ(counter.last_button, PointerEventData::Right);
  // No step follows directly, so this release is taken in by the first step of the next Tap,
  // together with the left press.
  InputFeed::SetMouseButton(1, false);
  button.interactable = false;
  Tap({540, 960});
  EXPECT_EQ(clicks, 1);
  EXPECT_EQ(image.tint, button.disabledColor);
}

TEST_F(UiTest, TheCanvasOfHigherSortingOrderIsDrawnLastAndTakesThePress) {
  Screen::SetSize(1080, 1920);
  // Made top first, so that creation order alone would put it below.
  SceneObject& top = MakeCanvas();
  top.GetComponent<Canvas>()->sortingOrder = 5;
  SceneObject& bottom = MakeCanvas();
  bottom.GetComponent<Canvas>()->sortingOrder = -2;
  SceneObject& middle = MakeCanvas();
  middle.GetComponent<Canvas>()->sortingOrder = 1;
  Counter* counters[3];
  // Listed by rising sorting order, so that index i here, in the counters and in the draw order
  // all mean the same canvas.
  SceneObject* canvases[3] = {&bottom, &middle, &top};
  for (int i = 0; i < 3; ++i) {
    auto& fill = MakeElement(*canvases[i], "Fill", {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {0, 0});
    fill.gameObject().AddComponent<Image>();
    counters[i] = &fill.gameObject().AddComponent<Counter>();
  }
  // Draw order runs from lowest to highest, -2, 1, 5, so the last entry is the one on top.
  const auto order = EventSystem::current().CanvasesInDrawOrder();
  // Stops the test here on a wrong size, since the lines below index three entries.
  ASSERT_EQ(order.size(), 3u);
  EXPECT_EQ(order[0], bottom.GetComponent<Canvas>());
  EXPECT_EQ(order[1], middle.GetComponent<Canvas>());
  EXPECT_EQ(order[2], top.GetComponent<Canvas>());
  Tap({540, 960});
  EXPECT_EQ(counters[2]->downs, 1) << "the top canvas takes the press";
  EXPECT_EQ(counters[1]->downs, 0);
  EXPECT_EQ(counters[0]->downs, 0);
}

TEST_F(UiTest, AHiddenOrInactiveElementTakesNoPress) {
  Screen::SetSize(1080, 1920);
  SceneObject& canvas = MakeCanvas();
  auto& cover = MakeElement(canvas, "Cover", {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {0, 0});
  cover.gameObject().AddComponent<Image>();
  auto& counter = cover.gameObject().AddComponent<Counter>();
  // Covers the same area as the cover and, made after it, lies above it. The cover's count rises
  // only when this element lets the press through.
  auto& top = MakeElement(canvas, "Top", {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {0, 0});
  auto& shield = top.gameObject().AddComponent<Image>();
  shield.raycastTarget = false;
  Tap({10, 10});
  EXPECT_EQ(counter.downs, 1) << "not a raycast target";
  // Turned back on so that being inactive is the only reason left for the next press to pass
  // through.
  shield.raycastTarget = true;
  top.gameObject().SetActive(false);
  Tap({10, 10});
  EXPECT_EQ(counter.downs, 2) << "inactive";
  canvas.GetComponent<Canvas>()->set_enabled(false);
  Tap({10, 10});
  EXPECT_EQ(counter.downs, 2) << "the canvas is off";
  EXPECT_FALSE(EventSystem::IsPointerOverGameObject());
}

TEST_F(UiTest, ScreenPointsBecomeLocalPointsWithAndWithoutACamera) {
  Screen::SetSize(200, 200);
  SceneObject& overlay = MakeCanvas({200, 200});
  auto& r = MakeElement(overlay, "R", {0, 0}, {0, 0}, {0, 0}, {50, 50}, {100, 40});
  Vector2 local;
  ASSERT_TRUE(
      RectTransformUtility::ScreenPointToLocalPointInRectangle(r, {60, 70}, nullptr, local));
  // Local points are measured from the pivot, here the lower left corner at pixel (50, 50), so
  // (60, 70) becomes (10, 20).
  EXPECT_NEAR(local.x, 10, 1e-3f);
  EXPECT_NEAR(local.y, 20, 1e-3f);
  EXPECT_FALSE(RectTransformUtility::RectangleContainsScreenPoint(r, {40, 70}, nullptr));

  // A world canvas 4 x 4 units, centred at (1, 1, 5), seen by an orthographic camera.
  SceneObject& camObj = CreateObject("Cam");
  camObj.transform().set_position({0, 0, -10});
  auto& cam = camObj.AddComponent<Camera>();
  cam.set_orthographic(true);
  // This is half the view height: 10 units fill 200 pixels, so one unit is 20 pixels and the
  // screen centre is world (0, 0).
  cam.set_orthographicSize(5);
  SceneObject& world = CreateObject("World");
  world.transform().set_position({1, 1, 5});
  auto& wr = world.AddComponent<RectTransform>();
  wr.sizeDelta = {4, 4};
  auto& wc = world.AddComponent<Canvas>();
  wc.renderMode = RenderMode::WorldSpace;
  wc.worldCamera = &cam;
  // World (2, 0) is pixel (140, 100): one right of the centre and one below it.
  ASSERT_TRUE(
      RectTransformUtility::ScreenPointToLocalPointInRectangle(wr, {140, 100}, &cam, local));
  EXPECT_NEAR(local.x, 1, 1e-3f);
  EXPECT_NEAR(local.y, -1, 1e-3f);
  EXPECT_TRUE(RectTransformUtility::RectangleContainsScreenPoint(wr, {140, 100}, &cam));
  // Pixel 190 is world x 4.5, past the canvas's right edge at 3.
  EXPECT_FALSE(RectTransformUtility::RectangleContainsScreenPoint(wr, {190, 100}, &cam));
  // A canvas behind the camera is never hit.
  world.transform().set_position({1, 1, -20});
  // The camera at z -10 looks towards positive z, so a canvas at z -20 is behind it.
  EXPECT_FALSE(
      RectTransformUtility::ScreenPointToLocalPointInRectangle(wr, {140, 100}, &cam, local));
}

TEST_F(UiTest, WideScreensSwitchTheScalerToHeightMatching) {
  struct Case {
    int w, h;
    float match;
  };
  // Height over width is compared with 1.775. 1024 / 768 is 1.33 and switches the match to 1; 1920
  // / 1080 is 1.778, just above, and keeps the 0.25 set below.
  for (const Case c : {Case{768, 1024, 1}, Case{1080, 1920, 0.25f}, Case{1080, 2400, 0.25f},
                       Case{2048, 1536, 1}}) {
    SCOPED_TRACE(testing::Message() << c.w << "x" << c.h);
    Screen::SetSize(c.w, c.h);
    auto root = std::make_unique<SceneObject>("Canvas");
    auto& scaler = root->AddComponent<CanvasScaler>();
    scaler.matchWidthOrHeight = 0.25f;
    auto& wide = root->AddComponent<WideScreenResize>();
    EXPECT_FLOAT_EQ(wide.WideScreenJudgeRate, 1.775f);
    // Only ownership moves to the scene; the object keeps its address, so the component references
    // stay valid.
    SceneManager::GetActiveScene()->AddRoot(std::move(root));
    EXPECT_FLOAT_EQ(scaler.matchWidthOrHeight, c.match);
  }
  // Without a scaler nothing happens (and nothing breaks).
  Screen::SetSize(768, 1024);
  // The screen has a ratio that would trigger the switch, and the test passes if adding the
  // component gets through.
  CreateObject("Bare").AddComponent<WideScreenResize>();
}

TEST_F(UiTest, SafeAreaBoundsPullsTheAnchorsInsideTheExtendedSafeArea) {
  struct Case {
    Rect safe;
    Vector2 min, max;  // anchors before
    Vector2 wantMin, wantMax;
  };
  // The safe area's top edge, 1820, is raised by 41 pixels to 1861, about 0.969 of the height.
  // Only the top is extended, and the result never exceeds 1, as the full-screen case shows.
  const float top = (1920 - 100 + 41) / 1920.0f;
  const Case cases[] = {
      {{0, 0, 1080, 1920}, {0, 0}, {1, 1}, {0, 0}, {1, 1}},
      {{0, 0, 1080, 1820}, {0, 0}, {1, 1}, {0, 0}, {1, top}},
      {{0, 0, 1080, 1820}, {0.5f, 0.99f}, {0.5f, 0.99f}, {0.5f, top}, {0.5f, top}},
      // Insets on all sides: left 60, bottom 80, right 40.
      {{60, 80, 980, 1740},
       {0, 0},
       {1, 1},
       {60 / 1080.0f, 80 / 1920.0f},
       {1040 / 1080.0f, (80 + 1740 + 41) / 1920.0f}},
      {{60, 80, 980, 1740}, {0.5f, 0.5f}, {0.6f, 0.7f}, {0.5f, 0.5f}, {0.6f, 0.7f}},
  };
  Screen::SetSize(1080, 1920);
  for (const Case& c : cases) {
    Screen::SetSafeArea(c.safe);
    auto root = std::make_unique<SceneObject>("Panel");
    auto& r = root->AddComponent<RectTransform>();
    // Set before the object joins the scene, so the bounds component has these anchors to pull in.
    r.SetAnchors(c.min, c.max);
    auto& bounds = root->AddComponent<SafeAreaBounds>();
    SceneManager::GetActiveScene()->AddRoot(std::move(root));
    // The test never assigns a target; the component takes the RectTransform on its own object.
    EXPECT_EQ(bounds.target, &r);
    EXPECT_NEAR(r.anchorMin.x, c.wantMin.x, 1e-5f);
    EXPECT_NEAR(r.anchorMin.y, c.wantMin.y, 1e-5f);
    EXPECT_NEAR(r.anchorMax.x, c.wantMax.x, 1e-5f);
    EXPECT_NEAR(r.anchorMax.y, c.wantMax.y, 1e-5f);
  }
}

}  // namespace
