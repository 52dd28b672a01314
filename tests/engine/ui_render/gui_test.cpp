// Immediate-mode GUI buttons drawn from OnGUI answer the engine's pointer.

#include "engine/ui/gui.h"

#include <imgui.h>

#include <algorithm>
#include <optional>
#include <string>

#include "engine/input/input.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
#include "engine/ui/graphic.h"
#include "engine/ui/rect_transform.h"
#include "tests/engine/render/gl_fixture.h"

using namespace engine;

namespace {

class Panel : public Behaviour {
 public:
  int clicks = 0, calls = 0;
  void OnGUI() override {
    ++calls;
    if (GUI::Button(Rect{10, 10, 80, 40}, "Light")) ++clicks;
    GUI::Label(Rect{10, 60, 80, 20}, "label");
  }
};

TEST_F(GlFixture, OnGuiButtonsClickUnderThePointerAndDrawOverTheScene) {
  InstallInputPhase(rt);
  MakeCamera({0, 0, 0, 1});
  auto& panel = CreateObject("Panel").AddComponent<Panel>();
  Graphics::current().set_autoRender(true);
  EXPECT_FALSE(GUI::Button(Rect{0, 0, 10, 10}, "outside OnGUI"));
  // Top-left GUI rectangle (10..90, 10..50) is screen y 150..190 from the bottom.
  InputFeed::MoveMouse({50, kH - 30.0f});
  rt.Step(1.0f / 60);
  InputFeed::SetMouseButton(0, true);
  rt.Step(1.0f / 60);
  InputFeed::SetMouseButton(0, false);
  rt.Step(1.0f / 60);
  rt.Step(1.0f / 60);
  EXPECT_EQ(panel.clicks, 1);
  EXPECT_EQ(panel.calls, 4);
  const Color c = Graphics::current().ReadPixel(50, kH - 30);
  EXPECT_GT(c.r + c.g + c.b, 0.2f) << "the button is drawn over the black background";
  // The label's glyphs light some pixels of its rectangle (10..90, 60..80 from the top).
  auto brightest = [&](int x0, int x1, int top0, int top1) {
    float best = 0;
    for (int x = x0; x < x1; ++x)
      for (int y = kH - top1; y < kH - top0; ++y) {
        const Color p = Graphics::current().ReadPixel(x, y);
        best = std::max(best, p.r + p.g + p.b);
      }
    return best;
  };
  EXPECT_GT(brightest(10, 90, 60, 80), 1.5f) << "the label's text is drawn";
  EXPECT_LT(brightest(10, 90, 110, 130), 0.1f) << "and nothing below it";
  // A press elsewhere clicks nothing.
  InputFeed::MoveMouse({150, 20});
  InputFeed::SetMouseButton(0, true);
  rt.Step(1.0f / 60);
  InputFeed::SetMouseButton(0, false);
  rt.Step(1.0f / 60);
  EXPECT_EQ(panel.clicks, 1);
}

class SliderPanel : public Behaviour {
 public:
  float value = 30;
  void OnGUI() override { value = GUI::HorizontalSlider(Rect{20, 20, 160, 30}, value, 0, 180); }
};

TEST_F(GlFixture, SliderJumpsToAPressAndKeepsItsValueOtherwise) {
  InstallInputPhase(rt);
  MakeCamera();
  auto& panel = CreateObject("Slider").AddComponent<SliderPanel>();
  Graphics::current().set_autoRender(true);
  rt.Step(1.0f / 60);
  EXPECT_FLOAT_EQ(panel.value, 30) << "untouched";
  EXPECT_EQ(GUI::HorizontalSlider(Rect{0, 0, 10, 10}, 5, 0, 9), 5) << "outside OnGUI";
  // Press at three quarters of the track (x 20..180, y 20..50 from the top).
  InputFeed::MoveMouse({140, kH - 35.0f});
  rt.Step(1.0f / 60);
  InputFeed::SetMouseButton(0, true);
  rt.Step(1.0f / 60);
  rt.Step(1.0f / 60);
  InputFeed::SetMouseButton(0, false);
  rt.Step(1.0f / 60);
  EXPECT_NEAR(panel.value, 135, 10);
}

// A canvas button over the whole screen, counting its clicks.
void AddScreenButton(int& clicks) {
  SceneObject& canvas = CreateObject("Canvas");
  canvas.AddComponent<RectTransform>();
  canvas.AddComponent<Canvas>();
  SceneObject& b = CreateObject("Button", &canvas.transform());
  auto& r = b.AddComponent<RectTransform>();
  r.SetAnchors({0, 0}, {1, 1});
  r.sizeDelta = {0, 0};
  b.AddComponent<Image>();
  b.AddComponent<Button>().onClick.AddListener([&clicks] { ++clicks; });
}

// A press on a GUI window is the GUI's: a canvas button under it does not see it, one beside it
// does.
TEST_F(GlFixture, APressOnAGuiButtonDoesNotReachTheCanvasBelow) {
  InstallInputPhase(rt);
  MakeCamera({0, 0, 0, 1});
  auto& panel = CreateObject("Panel").AddComponent<Panel>();
  int clicks = 0;
  AddScreenButton(clicks);
  Graphics::current().set_autoRender(true);
  auto tap = [&](Vector2 at) {
    InputFeed::MoveMouse(at);
    rt.Step(1.0f / 60);
    InputFeed::SetMouseButton(0, true);
    rt.Step(1.0f / 60);
    InputFeed::SetMouseButton(0, false);
    rt.Step(1.0f / 60);
  };
  tap({50, kH - 30.0f});  // on the GUI button
  EXPECT_EQ(panel.clicks, 1);
  EXPECT_EQ(clicks, 0);
  tap({150, 20});  // beside it
  EXPECT_EQ(panel.clicks, 1);
  EXPECT_EQ(clicks, 1);
}

// A runtime made where the last one was (same address, frames counted from 0 again) starts with
// no GUI of its own: the last one's pointer capture does not swallow its first taps, and its ImGui
// context ended with it.
TEST(GuiRuntimeTest, ASecondRuntimeKeepsNothingOfTheFirstOnesGui) {
  std::optional<DisplayedRuntime> w;
  auto start = [&] {
    w.emplace();
    InstallInputPhase(w->rt);
    Graphics::current().set_autoRender(true);
  };
  start();
  if (!w->gl) TORVANE_NO_GL(w->why);
  const Runtime* first = &w->rt;
  auto& panel = CreateObject("Panel").AddComponent<Panel>();
  InputFeed::MoveMouse({50, GlFixture::kH - 30.0f});  // on the panel's button
  for (int i = 0; i < 3; ++i) w->rt.Step(1.0f / 60);
  ASSERT_GT(panel.calls, 0);
  ASSERT_TRUE(GUI::pointerCaptured());
  w.reset();
  EXPECT_EQ(ImGui::GetCurrentContext(), nullptr) << "the runtime's ImGui context ended with it";

  start();
  ASSERT_TRUE(w->gl) << w->why;
  ASSERT_EQ(&w->rt, first);
  EXPECT_FALSE(GUI::pointerCaptured());
  int clicks = 0;
  AddScreenButton(clicks);
  // A tap from the very first frame, as a recording played back in a new runtime starts.
  InputFeed::MoveMouse({50, GlFixture::kH - 30.0f});
  InputFeed::SetMouseButton(0, true);
  w->rt.Step(1.0f / 60);
  InputFeed::SetMouseButton(0, false);
  w->rt.Step(1.0f / 60);
  EXPECT_EQ(clicks, 1) << "the canvas button under the first runtime's GUI button gets the tap";
}

}  // namespace
