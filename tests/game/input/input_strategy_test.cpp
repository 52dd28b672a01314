// The input facade and its strategies, and the UI surface's press flags over whole frames.

#include <gtest/gtest.h>

#include <functional>

#include "engine/core/runtime.h"
#include "engine/input/input.h"
#include "engine/platform/screen.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
#include "engine/ui/graphic.h"
#include "engine/ui/rect_transform.h"
#include "game/input/input_blocked_by_ui_strategy.h"
#include "game/input/orv_input.h"
#include "game/input/ui_base.h"

using namespace engine;
using Shared::OrvInput::DefaultInputStrategy;
using Shared::OrvInput::IInputStrategy;
using Shared::OrvInput::OrvInput;

namespace {

// Runs a callback in the update phase, where the game reads the facade.
class Probe : public Behaviour {
 public:
  std::function<void()> onUpdate;
  void OnUpdate() override {
    // An empty callback is allowed, so a test can clear it when the facade should no longer be
    // queried.
    if (onUpdate) onUpdate();
  }
};

// Kept first: the facade is process-wide and later tests inject strategies into it.
TEST(OrvInputTest, BeforeAnyInjectionTheFacadeAnswersAsTheEngine) {
  Runtime rt;
  // Ties the input state to the frame step, so these tests feed events and call Step without a
  // BeginFrame of their own.
  InstallInputPhase(rt);
  InputFeed::MoveMouse({120, 340});
  InputFeed::SetMouseButton(0, true);
  InputFeed::SetKey(KeyCode::Q, true);
  rt.Step(0.02f);
  EXPECT_TRUE(OrvInput::GetMouseButtonDown(0));
  // Compared with the engine's own answer as well as with a constant, since passing the query
  // straight through is the rule here.
  EXPECT_EQ(OrvInput::GetMouseButtonDown(0), Input::GetMouseButtonDown(0));
  EXPECT_EQ(OrvInput::GetMouseButton(1), Input::GetMouseButton(1));
  EXPECT_EQ(OrvInput::mousePosition(), (Vector3{120, 340, 0}));
  EXPECT_TRUE(OrvInput::GetKeyDown(KeyCode::Q));
  EXPECT_TRUE(OrvInput::GetKey(KeyCode::Q));
  InputFeed::SetMouseButton(0, false);
  InputFeed::SetKey(KeyCode::Q, false);
  rt.Step(0.02f);
  EXPECT_TRUE(OrvInput::GetMouseButtonUp(0));
  EXPECT_TRUE(OrvInput::GetKeyUp(KeyCode::Q));
  EXPECT_FALSE(OrvInput::GetMouseButton(0));
}

// Answers from a script and remembers what it was asked.
class ScriptedStrategy : public IInputStrategy {
 public:
  // Starts at a value that no query in the test passes, so a match proves that the argument
  // arrived.
  int lastButton = -1;
  KeyCode lastKey = KeyCode::None;
  Vector3 mousePosition() override { return {7, 8, 0}; }
  // Each of the three button queries says yes to a different button. If the facade forwarded to
  // the wrong one, the loop over 0, 1 and 2 would give a wrong answer.
  bool GetMouseButton(int b) override { return Note(b, b == 1); }
  bool GetMouseButtonDown(int b) override { return Note(b, b == 2); }
  bool GetMouseButtonUp(int b) override { return Note(b, b == 0); }
  // The keys are split in the same way: P for held, Q for down and R for up.
  bool GetKey(KeyCode k) override { return NoteKey(k, k == KeyCode::P); }
  bool GetKeyDown(KeyCode k) override { return NoteKey(k, k == KeyCode::Q); }
  bool GetKeyUp(KeyCode k) override { return NoteKey(k, k == KeyCode::R); }

 private:
  // The caller has already worked out the answer r. This just notes the argument on the way, which
  // keeps each override to one expression.
  bool Note(int b, bool r) {
    lastButton = b;
    return r;
  }
  bool NoteKey(KeyCode k, bool r) {
    lastKey = k;
    return r;
  }
};

TEST(OrvInputTest, AfterInjectionEveryQueryIsTheStrategysAnswerForTheSameArgument) {
  Runtime rt;
  InstallInputPhase(rt);
  InputFeed::SetMouseButton(0, true);  // the engine disagrees with the script
  rt.Step(0.02f);
  auto s = std::make_shared<ScriptedStrategy>();
  OrvInput::InjectInputStrategy(s);
  EXPECT_EQ(OrvInput::mousePosition(), (Vector3{7, 8, 0}));
  for (int b = 0; b < 3; ++b) {
    EXPECT_EQ(OrvInput::GetMouseButton(b), b == 1);
    EXPECT_EQ(s->lastButton, b);
    EXPECT_EQ(OrvInput::GetMouseButtonDown(b), b == 2);
    EXPECT_EQ(OrvInput::GetMouseButtonUp(b), b == 0);
  }
  EXPECT_TRUE(OrvInput::GetKey(KeyCode::P));
  // The script says yes to a key going down for Q alone, so P must give no, while lastKey shows
  // that the query still reached the strategy.
  EXPECT_FALSE(OrvInput::GetKeyDown(KeyCode::P));
  EXPECT_EQ(s->lastKey, KeyCode::P);
  EXPECT_TRUE(OrvInput::GetKeyUp(KeyCode::R));
  EXPECT_EQ(s->lastKey, KeyCode::R);
  // The injected strategy stays in the facade after this test ends, so a default one is put back
  // for the tests that follow.
  OrvInput::InjectInputStrategy(std::make_shared<DefaultInputStrategy>());
}

// A stage's UI: a screen-covering surface carrying UIBase and a button above its centre, with the
// gated strategy installed. The probe reads the facade in the update phase, as the game does.
class GatedInputTest : public ::testing::Test {
 protected:
  void SetUp() override {
    InstallInputPhase(rt);
    // This size puts the canvas centre at (540, 960), which is the point kButton uses.
    Screen::SetSize(1080, 1920);
    SceneObject& canvas = CreateObject("Canvas");
    canvas.AddComponent<RectTransform>();
    canvas.AddComponent<Canvas>();
    SceneObject& cover = CreateObject("UIBase", &canvas.transform());
    // Anchors in opposite corners together with a zero sizeDelta stretch the cover over the whole
    // canvas, whatever its size.
    cover.AddComponent<RectTransform>().SetAnchors({0, 0}, {1, 1});
    cover.GetComponent<RectTransform>()->sizeDelta = {0, 0};
    // Fully transparent, yet the pointer still hits it: the tests rely on presses landing on this
    // surface.
    cover.AddComponent<Image>().color = {0, 0, 0, 0};
    surface = &cover.AddComponent<UIBase>();
    // Added after the cover under the same parent, so it lies above it and takes presses first. At
    // 200 × 100 around the centre it spans x 440 to 640 and y 910 to 1010, well away from kStage.
    SceneObject& b = CreateObject("Button", &canvas.transform());
    b.AddComponent<RectTransform>().sizeDelta = {200, 100};
    b.AddComponent<Image>();
    b.AddComponent<Button>();
    probe = &CreateObject("Probe").AddComponent<Probe>();
    OrvInput::InjectInputStrategy(std::make_shared<InputBlockedByUIStrategy>());
    // Adds one entry per frame, so the list can be compared with the frames a test has stepped.
    probe->onUpdate = [this] {
      seen.push_back({OrvInput::GetMouseButton(0), OrvInput::GetMouseButtonDown(0),
                      OrvInput::GetMouseButtonUp(0)});
    };
    // Rests the mouse over the bare surface, so a test that does not move it presses there.
    InputFeed::MoveMouse(kStage);
  }
  void TearDown() override {
    // The surface goes away with the fixture and a gated button query throws without one, so the
    // facade gets a strategy that does not depend on it.
    OrvInput::InjectInputStrategy(std::make_shared<DefaultInputStrategy>());
  }
  struct Seen {
    bool held, down, up;
    // The defaulted comparison lets a whole sequence of frames be checked with one EXPECT_EQ.
    bool operator==(const Seen&) const = default;
  };
  void Frame() { rt.Step(0.02f); }

  static constexpr Vector2 kStage{100, 300};   // over the surface only
  static constexpr Vector2 kButton{540, 960};  // over the button
  Runtime rt;
  UIBase* surface = nullptr;
  Probe* probe = nullptr;
  std::vector<Seen> seen;
};

TEST_F(GatedInputTest, APressOnTheSurfaceCountsFromDownToUp) {
  Frame();
  InputFeed::SetMouseButton(0, true);
  Frame();
  Frame();
  InputFeed::SetMouseButton(0, false);
  Frame();
  Frame();
  // One row per frame: idle, press, hold, release, idle. Held is already true in the down frame
  // and already false in the up frame, so a press counts as held from its down edge up to, but not
  // including, its up edge.
  EXPECT_EQ(seen, (std::vector<Seen>{{false, false, false},
                                     {true, true, false},
                                     {true, false, false},
                                     {false, false, true},
                                     {false, false, false}}));
  EXPECT_FALSE(surface->_isPointerDown);
  EXPECT_FALSE(surface->_isPointerDownFrame);
  EXPECT_FALSE(surface->_isPointerUpFrame);
}

TEST_F(GatedInputTest, APressTakenByAControlAboveTheSurfaceNeverCounts) {
  InputFeed::MoveMouse(kButton);
  InputFeed::SetMouseButton(0, true);
  Frame();
  EXPECT_TRUE(Input::GetMouseButtonDown(0)) << "the engine itself reports the press";
  InputFeed::MoveMouse(kStage);  // released away from the button, over the surface
  Frame();
  InputFeed::SetMouseButton(0, false);
  Frame();
  // Press, drag and release all stay silent. Letting go over the surface does not count, because
  // the press did not begin there.
  EXPECT_EQ(seen, (std::vector<Seen>(3, {false, false, false})));
  EXPECT_FALSE(surface->_isPointerDown);
}

TEST_F(GatedInputTest, SecondaryAndMiddlePressesChangeNothingAndButtonArgumentsAreIgnored) {
  // One counter serves both events, so a call caused by either of the other buttons would move it
  // off 0.
  int raised = 0;
  surface->OnPointerDownEvent.AddListener([&] { ++raised; });
  surface->OnPointerUpEvent.AddListener([&] { ++raised; });
  InputFeed::SetMouseButton(1, true);
  InputFeed::SetMouseButton(2, true);
  Frame();
  EXPECT_FALSE(surface->_isPointerDown);
  EXPECT_EQ(raised, 0);
  EXPECT_FALSE(OrvInput::GetMouseButtonDown(1)) << "a secondary press is not a primary one";

  InputFeed::SetMouseButton(1, false);
  InputFeed::SetMouseButton(2, false);
  InputFeed::SetMouseButton(0, true);
  // Replaces the fixture's probe with one that asks about buttons 2 and 1 while button 0 is the
  // one going down.
  probe->onUpdate = [this] {
    seen.push_back({OrvInput::GetMouseButton(2), OrvInput::GetMouseButtonDown(1),
                    OrvInput::GetMouseButtonUp(1)});
  };
  Frame();
  EXPECT_EQ(seen.back(), (Seen{true, true, false})) << "the gated queries answer about button 0";
  // The primary press raised one event. The other two buttons were released in the same frame and
  // raised none.
  EXPECT_EQ(raised, 1);
}

TEST_F(GatedInputTest, PressAndReleaseInOneFrameShowBothEdgesThatFrame) {
  Seen flags{};
  // Capturing locals by reference works because frames are stepped within this test body and
  // nowhere later.
  probe->onUpdate = [&] {
    flags = {surface->_isPointerDown, surface->_isPointerDownFrame, surface->_isPointerUpFrame};
    seen.push_back({OrvInput::GetMouseButton(0), OrvInput::GetMouseButtonDown(0),
                    OrvInput::GetMouseButtonUp(0)});
    // Compared inside the update, since the edge flags hold for a single frame and the surface and
    // the gate must agree during it.
    EXPECT_EQ(surface->GetMouseButtonDown(), seen.back().down) << "the surface answers as the gate";
    EXPECT_EQ(surface->GetMouseButtonUp(), seen.back().up);
  };
  // A tap faster than a frame: the engine reports both edges and the button no longer held.
  InputFeed::SetMouseButton(0, true);
  InputFeed::SetMouseButton(0, false);
  Frame();
  // Here Seen holds the surface's raw flags: down, down this frame, up this frame. The first is
  // false although both edges are set, because the release was handled in the same frame. Code
  // that polls just the held state would miss such a tap.
  EXPECT_EQ(flags, (Seen{false, true, true}));
  EXPECT_EQ(seen.back(), (Seen{false, true, true}));
  Frame();
  EXPECT_EQ(flags, (Seen{false, false, false}));
  EXPECT_EQ(seen.back(), (Seen{false, false, false}));
}

TEST_F(GatedInputTest, EventsSeeTheNewStateAndTheGateNeedsASurface) {
  // Both start opposite to the expected result, so a listener that never runs makes the test fail.
  bool downInside = false, upInside = true;
  // The flag is read from inside the event, so the surface has to update its state before it
  // raises the event, on press and on release alike.
  surface->OnPointerDownEvent.AddListener([&] { downInside = surface->_isPointerDown; });
  surface->OnPointerUpEvent.AddListener([&] { upInside = surface->_isPointerDown; });
  InputFeed::SetMouseButton(0, true);
  Frame();
  InputFeed::SetMouseButton(0, false);
  Frame();
  EXPECT_TRUE(downInside);
  EXPECT_FALSE(upInside);

  Destroy(surface->gameObject());
  // Cleared before the next frame, because the probe would otherwise query the gate after its
  // surface is gone and throw inside the update.
  probe->onUpdate = nullptr;
  Frame();
  EXPECT_THROW(OrvInput::GetMouseButtonDown(0), MissingReferenceError);
  EXPECT_NO_THROW(OrvInput::mousePosition()) << "pointer and keys are not gated";
}

}  // namespace
