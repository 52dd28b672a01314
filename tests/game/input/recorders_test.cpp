// The click and motion recorders over whole frames: recording in the updates, playback after them.

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <vector>

#include "engine/core/runtime.h"
#include "engine/input/input.h"
#include "engine/platform/screen.h"
#include "game/input/mouse_click_recorder_input_strategy.h"
#include "game/input/mouse_move_recorder_input_strategy.h"
#include "game/input/mouse_recorder_input_strategy.h"
#include "tests/common/param_name.h"

using namespace engine;
using namespace Shared::OrvInput;

namespace {

// Shared ground for the recorder tests: one runtime with the input phase installed and an empty
// scene loaded, which the tests drive frame by frame with rt.Step. Input is fed before a step and
// read back after it, from a recorder being recorded or played back. A strategy is a local of the
// test body, so it is destroyed before the fixture's runtime.
class RecorderTest : public ::testing::Test {
 protected:
  RecorderTest() {
    InstallInputPhase(rt);
    // Registered under a name so that the unload tests can load the same scene again; replacing a
    // scene by itself is enough to trigger an unload.
    SceneManager::RegisterScene("Empty", [](Scene&) {});
    SceneManager::LoadSceneNow("Empty");
  }
  Runtime rt;
};

// Builds a click list from pairs of time in seconds and button state. The order given is kept,
// with no sorting, which the OutOfOrder case depends on.
std::shared_ptr<MouseClickRecords> Clicks(std::vector<std::pair<float, bool>> samples) {
  auto out = std::make_shared<MouseClickRecords>();
  for (auto [t, down] : samples) out->push_back({t, down});
  return out;
}

// The three answers for the left button after one frame. Equality and printing are there for
// EXPECT_EQ, so a failed row shows all three flags at once.
struct Flags {
  bool down, up, held;
  friend bool operator==(const Flags& a, const Flags& b) {
    return a.down == b.down && a.up == b.up && a.held == b.held;
  }
  friend std::ostream& operator<<(std::ostream& os, const Flags& f) {
    return os << "{down " << f.down << ", up " << f.up << ", held " << f.held << "}";
  }
};

// Asks for button 0 alone, because a recorder that is playing back throws for other buttons.
Flags Read(MouseClickRecorderInputStrategy& s) {
  return {s.GetMouseButtonDown(0), s.GetMouseButtonUp(0), s.GetMouseButton(0)};
}

struct ClickCase {
  const char* name;
  std::vector<std::pair<float, bool>> samples;
  float speed;
  std::vector<Flags> frames;  // the flags after each playback frame of 0.25 s
};
TORVANE_PRINT_CASE_AS_NAME(ClickCase)

class ClickPlayback : public RecorderTest, public ::testing::WithParamInterface<ClickCase> {};

// The speed scales each 0.25 s step, so at speed 2 a frame covers 0.5 s of the recording. A step
// consumes each next sample whose time has been reached, and the flags describe that whole batch
// rather than just its last sample.
TEST_P(ClickPlayback, EdgesFollowTheConsumedSamples) {
  const ClickCase& c = GetParam();
  MouseClickRecorderInputStrategy s;
  s.SetRecords(Clicks(c.samples));
  s.StartSimulation(c.speed);
  for (size_t i = 0; i < c.frames.size(); ++i) {
    rt.Step(0.25f);
    EXPECT_EQ(Read(s), c.frames[i]) << "after frame " << i + 1;
  }
}

// The up edge comes with the last held sample, found by looking at the sample after it. In
// TapAtSpeed1 frame 2 consumes 0.5 s, sees the release at 0.75 s and reports up while still held;
// frame 3 consumes the release itself and reports nothing. In ShortTapInsideOneFrame the first
// frame consumes 0, 0.25 and 0.5 s, so held is true although the last sample is a release.
// EndsHeld has no later sample to look at, hence no up edge.
INSTANTIATE_TEST_SUITE_P(
    Tables, ClickPlayback,
    ::testing::Values(
        // Down on the first frame (0 and 0.25 s), up one sample early (0.5 s), then released.
        ClickCase{"TapAtSpeed1",
                  {{0, true}, {0.25f, true}, {0.5f, true}, {0.75f, false}, {1, false}},
                  1,
                  {{true, false, true},
                   {false, true, true},
                   {false, false, false},
                   {false, false, false},
                   {false, false, false}}},
        // Three held samples in one frame: both edges together, then the held flag clears.
        ClickCase{"TapAtSpeed2",
                  {{0, true}, {0.25f, true}, {0.5f, true}, {0.75f, false}, {1, false}},
                  2,
                  {{true, true, true}, {false, false, false}, {false, false, false}}},
        ClickCase{"ShortTapInsideOneFrame",
                  {{0, false}, {0.25f, true}, {0.5f, false}, {0.75f, false}},
                  2,
                  {{true, true, true}, {false, false, false}, {false, false, false}}},
        // Ends held: no up edge ever, the held flag stays.
        ClickCase{"EndsHeld",
                  {{0, false}, {0.25f, true}, {0.5f, true}},
                  1,
                  {{true, false, true},
                   {false, false, true},
                   {false, false, true},
                   {false, false, true}}},
        ClickCase{"EmptyList", {}, 1, {{false, false, false}, {false, false, false}}},
        // Out of order: each is consumed once all before it are and its own time has passed.
        ClickCase{"OutOfOrder",
                  {{0.5f, true}, {0.25f, false}, {0.75f, false}},
                  1,
                  {{false, false, false}, {true, true, true}, {false, false, false}}}),
    [](const auto& info) { return info.param.name; });

// One sample is taken per step between start and stop: down, down, up. The steps before
// StartRecording and after StopRecording add none, so the size is 3. Stopping shifts the times so
// that the first is 0, which leaves 0, 0.1 and 0.2.
TEST_F(RecorderTest, RecordingSamplesEveryFrameAndRebasesOnStop) {
  MouseClickRecorderInputStrategy s;
  rt.Step(0.1f);
  s.StartRecording();
  InputFeed::SetMouseButton(0, true);
  rt.Step(0.1f);
  rt.Step(0.1f);
  InputFeed::SetMouseButton(0, false);
  rt.Step(0.1f);
  s.StopRecording();
  rt.Step(0.1f);
  const auto& r = *s.GetRecords();
  ASSERT_EQ(r.size(), 3u);
  EXPECT_FLOAT_EQ(r[0].Time, 0);
  EXPECT_NEAR(r[1].Time, 0.1f, 1e-6);
  EXPECT_NEAR(r[2].Time, 0.2f, 1e-6);
  EXPECT_TRUE(r[0].IsLeftDown);
  EXPECT_TRUE(r[1].IsLeftDown);
  EXPECT_FALSE(r[2].IsLeftDown);
  s.StopRecording();
  EXPECT_NEAR(r[1].Time, 0.1f, 1e-6) << "a second stop changes nothing";
}

// Sample times advance by scaled time: each 0.2 s step at scale 0.5 adds 0.1 s, so the third
// sample lies 0.2 s after the first.
TEST_F(RecorderTest, RecordingFollowsTheTimeScale) {
  MouseClickRecorderInputStrategy s;
  Time::set_timeScale(0.5f);
  s.StartRecording();
  for (int i = 0; i < 3; ++i) rt.Step(0.2f);
  s.StopRecording();
  // Put back before the ASSERT below, which would leave the test early on failure and skip the
  // reset.
  Time::set_timeScale(1);
  ASSERT_EQ(s.GetRecords()->size(), 3u);
  EXPECT_NEAR((*s.GetRecords())[2].Time, 0.2f, 1e-6) << "two frames of 0.2 s at half speed";
}

// Outside playback the strategy passes the engine's state through for other buttons, so button 1
// reads as held. A recording stores the left button alone, so during playback there is no answer
// to give and the query throws. StopSimulation brings the pass-through back.
TEST_F(RecorderTest, OtherButtonsFailOnlyWhilePlayingBack) {
  MouseClickRecorderInputStrategy s;
  InputFeed::SetMouseButton(1, true);
  rt.Step(0.1f);
  EXPECT_TRUE(s.GetMouseButton(1));
  EXPECT_FALSE(s.GetMouseButtonUp(1));
  s.StartSimulation(1);
  EXPECT_THROW(s.GetMouseButtonUp(1), NotImplementedError);
  EXPECT_THROW(s.GetMouseButton(2), NotImplementedError);
  s.StopSimulation();
  EXPECT_TRUE(s.GetMouseButton(1));
}

// Drives the combined strategy and checks its click and move halves separately. The unload stops
// each half directly, while the combined recording flag stays on until StopRecording is called.
TEST_F(RecorderTest, ASceneUnloadStopsRecordingAndPlaybackThroughOneHandlerEach) {
  MouseRecorderInputStrategy s;
  rt.Step(0.1f);
  // Many starts, one handler per half: the unload must not run stale or duplicated handlers.
  for (int i = 0; i < 5; ++i) {
    s.StartSimulation(1);
    s.StopSimulation();
  }
  s.StartRecording();
  rt.Step(0.1f);
  rt.Step(0.1f);
  // Only requests the load. The next step still samples its frame before the scene goes, which is
  // why three samples are expected from two steps before the request and one after it.
  SceneManager::LoadScene("Empty");
  rt.Step(0.1f);  // the load runs at the end of this frame
  // Bound to the list itself, so the size check after the next step would see a late sample. The
  // motion count is copied as a number for the same comparison.
  auto& clicks = *s.ClickRecorder().GetRecords();
  EXPECT_FALSE(s.ClickRecorder().IsRecording());
  EXPECT_FALSE(s.MoveRecorder().IsRecording());
  EXPECT_TRUE(s.IsRecording()) << "the combined flags stay as they were";
  ASSERT_EQ(clicks.size(), 3u);
  EXPECT_FLOAT_EQ(clicks[0].Time, 0) << "rebased by the unload";
  const auto moves = s.MoveRecorder().GetRecords()->size();
  rt.Step(0.1f);
  EXPECT_EQ(clicks.size(), 3u) << "no sample after the unload";
  EXPECT_EQ(s.MoveRecorder().GetRecords()->size(), moves);
  s.StopRecording();
  EXPECT_FLOAT_EQ(clicks[1].Time, 0.1f) << "a later stop changes nothing";

  // The same unload during playback: both halves have to leave the simulating state too.
  s.StartSimulation(1);
  SceneManager::LoadScene("Empty");
  rt.Step(0.1f);
  EXPECT_FALSE(s.ClickRecorder().IsSimulating());
  EXPECT_FALSE(s.MoveRecorder().IsSimulating());
}

// The strategy is destroyed while both recording and playback are on, so handlers for either could
// still be registered. The unload that follows must reach neither.
TEST_F(RecorderTest, AStrategyGoneBeforeTheUnloadIsNeverCalled) {
  {
    auto s = std::make_unique<MouseRecorderInputStrategy>();
    s->StartRecording();
    s->StartSimulation(1);
    rt.Step(0.1f);
  }
  SceneManager::LoadScene("Empty");
  rt.Step(0.1f);  // under the sanitizers a dangling handler is a use after free
  SUCCEED();
}

// Motion.

std::shared_ptr<MouseMoveRecords> Moves(std::vector<std::tuple<float, float, float>> samples) {
  auto out = std::make_shared<MouseMoveRecords>();
  // Each tuple is a time, then x and y as fractions of the screen size, not pixels.
  for (auto [t, x, y] : samples) out->push_back({t, {x, y}});
  return out;
}

// One playback run over the fixed two-sample list in the test. Speed times dt is the recording
// time covered per frame, and the positions are in pixels.
struct MoveCase {
  const char* name;
  float speed;
  float dt;
  std::vector<Vector3> positions;  // after each frame
};
TORVANE_PRINT_CASE_AS_NAME(MoveCase)

class MovePlayback : public RecorderTest, public ::testing::WithParamInterface<MoveCase> {};

// The samples go from x 0.25 to 0.75 over 0.5 s with y fixed at 0.5. After 0.25 s x is halfway,
// 0.5 of 1000 = 500, and y is 0.5 of 2000 = 1000. Width and height differ so that mixing up the
// axes shows.
TEST_P(MovePlayback, InterpolatesInPixelsOfTheScreen) {
  const MoveCase& c = GetParam();
  Screen::SetSize(1000, 2000);
  MouseMoveRecorderInputStrategy s;
  s.SetRecords(Moves({{0, 0.25f, 0.5f}, {0.5f, 0.75f, 0.5f}}));
  s.StartSimulation(c.speed);
  for (size_t i = 0; i < c.positions.size(); ++i) {
    rt.Step(c.dt);
    const Vector3 p = s.mousePosition();
    EXPECT_NEAR(p.x, c.positions[i].x, 1e-3) << "after frame " << i + 1;
    EXPECT_NEAR(p.y, c.positions[i].y, 1e-3) << "after frame " << i + 1;
    EXPECT_EQ(p.z, 0);
  }
}

// Both rows cover 0.25 s of recording per frame (1 x 0.25 and 2 x 0.125), so they expect the same
// positions. The third frame is past the last sample, and the position stays there.
INSTANTIATE_TEST_SUITE_P(
    Tables, MovePlayback,
    ::testing::Values(
        MoveCase{"Speed1", 1, 0.25f, {{500, 1000, 0}, {750, 1000, 0}, {750, 1000, 0}}},
        MoveCase{"Speed2", 2, 0.125f, {{500, 1000, 0}, {750, 1000, 0}, {750, 1000, 0}}}),
    [](const auto& info) { return info.param.name; });

// Fractions become pixels during a step and the result is kept. Resizing alone therefore leaves
// 250, 1000 in place; the next step gives 0.25 x 400 = 100 and 0.5 x 800 = 400.
TEST_F(RecorderTest, MotionFollowsAScreenSizeChangeAtTheNextStep) {
  Screen::SetSize(1000, 2000);
  MouseMoveRecorderInputStrategy s;
  s.SetRecords(Moves({{0, 0.25f, 0.5f}}));
  s.StartSimulation(1);
  rt.Step(0.1f);
  EXPECT_EQ(s.mousePosition(), (Vector3{250, 1000, 0})) << "a single sample holds";
  Screen::SetSize(400, 800);
  EXPECT_EQ(s.mousePosition(), (Vector3{250, 1000, 0}));
  rt.Step(0.1f);
  EXPECT_EQ(s.mousePosition(), (Vector3{100, 400, 0}));
}

// With nothing to play, the engine's mouse position shows through even while simulating. Once a
// list with samples is set, the strategy answers with its own position, still zero because no step
// has computed one. Stopping returns to the engine's mouse.
TEST_F(RecorderTest, MotionBeforeTheFirstStepAndWithAnEmptyList) {
  InputFeed::MoveMouse({12, 34});
  rt.Step(0.1f);
  MouseMoveRecorderInputStrategy s;
  s.StartSimulation(1);
  EXPECT_EQ(s.mousePosition(), (Vector3{12, 34, 0})) << "an empty list is transparent";
  s.SetRecords(Moves({{0, 0.5f, 0.5f}}));
  EXPECT_EQ(s.mousePosition(), (Vector3{0, 0, 0})) << "a fresh strategy's position until a step";
  s.StopSimulation();
  EXPECT_EQ(s.mousePosition(), (Vector3{12, 34, 0}));
}

// Recording reads the button through the strategy's playback, not from the engine. The one played
// sample is down with nothing after it, so held stays on and both new samples are down. The size
// is 2, so the played sample is not part of the new recording.
TEST_F(RecorderTest, RecordingDuringPlaybackSamplesThePlayedBackButton) {
  MouseClickRecorderInputStrategy s;
  s.SetRecords(Clicks({{0, true}}));
  s.StartSimulation(1);
  rt.Step(0.1f);
  s.StartRecording();
  rt.Step(0.1f);
  rt.Step(0.1f);
  s.StopRecording();
  ASSERT_EQ(s.GetRecords()->size(), 2u);
  EXPECT_TRUE((*s.GetRecords())[0].IsLeftDown) << "the engine's button is up";
  EXPECT_TRUE((*s.GetRecords())[1].IsLeftDown);
}

// Four steps take playback past all four samples, to x = 0.3 x 100 = 30. The new list has a single
// sample, so a position carried over from the old list would point beyond its end; the next step
// must land on the new sample instead.
TEST_F(RecorderTest, MotionSurvivesItsListBeingReplacedByAShorterOneDuringPlayback) {
  Screen::SetSize(100, 100);
  MouseMoveRecorderInputStrategy s;
  s.SetRecords(Moves({{0, 0, 0}, {0.1f, 0.1f, 0.1f}, {0.2f, 0.2f, 0.2f}, {0.3f, 0.3f, 0.3f}}));
  s.StartSimulation(1);
  for (int i = 0; i < 4; ++i) rt.Step(0.1f);
  EXPECT_NEAR(s.mousePosition().x, 30, 1e-4);
  s.SetRecords(Moves({{0, 0.5f, 0.5f}}));
  rt.Step(0.1f);
  EXPECT_EQ(s.mousePosition(), (Vector3{50, 50, 0}));
}

// Records 20 live frames and plays them back with the same step length, comparing down edges. The
// presses at frames 5, 6 and 12 give edges at 5 and 12 only, since frame 6 continues a press. At
// those edges the pointer must also be back at 50 x f, that is 250 and 600 pixels.
TEST_F(RecorderTest, ARecordedTapReplaysFrameForFrame) {
  Screen::SetSize(1000, 1000);
  MouseRecorderInputStrategy s;
  s.StartRecording();
  const float dt = 1.0f / 60;
  std::vector<bool> downs;
  for (int f = 0; f < 20; ++f) {
    InputFeed::MoveMouse({50.0f * f, 10});
    InputFeed::SetMouseButton(0, f == 5 || f == 6 || f == 12);
    rt.Step(dt);
    // Taken from the engine's input after the step, as the reference the playback is held to.
    downs.push_back(Input::GetMouseButtonDown(0));
  }
  s.StopRecording();
  s.StartSimulation(1);
  // The step after frame f answers the queries of the frame after it with recorded frame f; the
  // first one takes the first two samples.
  for (int f = 1; f < 20; ++f) {
    rt.Step(dt);
    EXPECT_EQ(s.GetMouseButtonDown(0), downs[f]) << "recorded frame " << f;
    if (downs[f]) {
      EXPECT_NEAR(s.mousePosition().x, 50.0f * f, 1e-2);
    }
  }
}

}  // namespace
