// The Q/P recorder behaviour: its state table, time scales, injection and record files.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "engine/content/content.h"
#include "engine/core/runtime.h"
#include "engine/input/input.h"
#include "engine/platform/screen.h"
#include "game/capture/user_mouse_recorder.h"
#include "game/input/orv_input.h"
#include "game/input/ui_base.h"
#include "game/stage/in_game_input_manager.h"
#include "tests/common/param_name.h"

using namespace engine;
using Shared::OrvInput::MouseClickRecords;
using Shared::OrvInput::MouseMoveRecords;
using Shared::OrvInput::MouseRecords;
using Shared::OrvInput::OrvInput;
namespace fs = std::filesystem;

namespace {

// A fixed clock for the recorder, so that file names can be written out in the tests. tm_year
// counts from 1900 and tm_mon from 0, so this is 5 January 2026, 07:08:09. It never advances,
// which puts all recordings of one test in the same second.
std::tm Jan5() {
  std::tm t{};
  t.tm_year = 2026 - 1900;
  t.tm_mon = 0;
  t.tm_mday = 5;
  t.tm_hour = 7;
  t.tm_min = 8;
  t.tm_sec = 9;
  return t;
}

class RecorderBehaviourTest : public ::testing::Test {
 protected:
  explicit RecorderBehaviourTest(const char* config = R"({"MouseRecordingSpeed": 0.5,
                                                           "MouseSimulateSpeed": 2})") {
    // The process id and the test name keep test processes that run side by side out of each
    // other's folders. The name of a parameterized test contains a slash, so its path is one level
    // deeper.
    content_ = fs::temp_directory_path() /
               ("torvane-umr-" + std::to_string(::getpid()) + "-" +
                ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(content_);
    fs::create_directories(content_);
    Application::set_contentPath(content_.string());
    InstallInputPhase(rt);
    SceneManager::RegisterScene("Empty", [](Scene&) {});
    SceneManager::LoadSceneNow("Empty");
    // Fills the configuration straight from the JSON text, without a file on disk.
    content::ReadAssetFields(*cfg, Json::parse(config), "cfg.json");
    CreateObject("UIBase").AddComponent<UIBase>();
    OrvInput::InjectInputStrategy(Torvane::InGameInputManager::InputStrategy());
    SceneObject& o = CreateObject("Recorder");
    // Inactive until the configuration and the clock are set: a recorder that starts without a
    // configuration disables itself, as NoConfigTest shows.
    o.SetActive(false);
    rec = &o.AddComponent<UserMouseRecorder>();
    rec->_config = cfg.get();
    rec->localNow = &Jan5;
    o.SetActive(true);
    // Lets the recorder start before a test presses its first key.
    rt.Step(0.1f);
  }
  ~RecorderBehaviourTest() override { fs::remove_all(content_); }

  // Holds the keys together for one frame of 0.1 s. The release is fed after the step, so it
  // belongs to the next frame; a further Press of the same key straight afterwards still counts as
  // a new press, which the tests that press Q twice rely on.
  void Press(const std::vector<KeyCode>& keys) {
    for (KeyCode k : keys) InputFeed::SetKey(k, true);
    rt.Step(0.1f);
    for (KeyCode k : keys) InputFeed::SetKey(k, false);
  }
  fs::path Folder() const { return content_ / UserMouseRecorder::kRecordFolder; }

  Runtime rt;
  fs::path content_;
  // Owned by the fixture; the recorder is only given the raw pointer.
  std::unique_ptr<UserMouseRecorderConfigData> cfg =
      std::make_unique<UserMouseRecorderConfigData>();
  UserMouseRecorder* rec = nullptr;
};

// The month is written one higher than tm_mon and single digits get a leading zero, while the year
// keeps all its digits: 12345, 12, 31, 23, 59, 00 become 123451231235900.
TEST(RecordFileNameTest, FollowsTheLocalTimeWithTwoDigitFields) {
  EXPECT_EQ(UserMouseRecorder::RecordFileName(Jan5()), "UserMouseRecord_20260105070809.json");
  std::tm t = Jan5();
  t.tm_year = 12345 - 1900;
  t.tm_mon = 11;
  t.tm_mday = 31;
  t.tm_hour = 23;
  t.tm_min = 59;
  t.tm_sec = 0;
  EXPECT_EQ(UserMouseRecorder::RecordFileName(t), "UserMouseRecord_123451231235900.json");
}

enum class St { Idle, Recording, Playing };

// One row of the state table: the keys pressed in state from, and what must hold after that frame.
// The time scales follow from the fixture's configuration: 0.5 while recording, 2 while playing, 1
// when idle.
struct KeyCase {
  const char* name;
  St from;
  std::vector<KeyCode> keys;
  St to;
  float timeScale;
  int filesWritten;  // by this press
};
TORVANE_PRINT_CASE_AS_NAME(KeyCase)

class QPTable : public RecorderBehaviourTest, public ::testing::WithParamInterface<KeyCase> {};

// Also checks, wherever it is called, that recording and playback exclude each other. The recorder
// must have started with a configuration, since recorder() is null otherwise.
St State(const UserMouseRecorder& r) {
  const auto* m = r.recorder();
  EXPECT_FALSE(m->IsRecording() && m->IsSimulating());
  return m->IsRecording() ? St::Recording : m->IsSimulating() ? St::Playing : St::Idle;
}

// A folder that does not exist yet sets ec and counts as 0, so this can be called before the first
// recording.
int Files(const fs::path& dir) {
  std::error_code ec;
  int n = 0;
  for (auto it = fs::directory_iterator(dir, ec); !ec && it != fs::directory_iterator(); ++it) ++n;
  return n;
}

TEST_P(QPTable, KeysMoveBetweenIdleRecordingAndPlaying) {
  const KeyCase& c = GetParam();
  if (c.from == St::Recording) Press({KeyCode::Q});
  if (c.from == St::Playing) Press({KeyCode::P});
  ASSERT_EQ(State(*rec), c.from);
  // Counted after the starting state is reached, so that only the files of the tested press are
  // compared. In RecordingQP, for instance, Q stops and writes one file, then P starts playback in
  // the same frame: one file, time scale 2.
  const int before = Files(Folder());
  Press(c.keys);
  EXPECT_EQ(State(*rec), c.to);
  // One half is asked about recording and the other about playback, so a change of state that
  // reached only one of them would be noticed.
  EXPECT_EQ(rec->recorder()->ClickRecorder().IsRecording(), c.to == St::Recording);
  EXPECT_EQ(rec->recorder()->MoveRecorder().IsSimulating(), c.to == St::Playing);
  EXPECT_FLOAT_EQ(Time::timeScale(), c.timeScale);
  EXPECT_EQ(Files(Folder()) - before, c.filesWritten);
}

INSTANTIATE_TEST_SUITE_P(
    Table, QPTable,
    ::testing::Values(
        KeyCase{"IdleQ", St::Idle, {KeyCode::Q}, St::Recording, 0.5f, 0},
        KeyCase{"IdleP", St::Idle, {KeyCode::P}, St::Playing, 2, 0},
        KeyCase{"RecordingQ", St::Recording, {KeyCode::Q}, St::Idle, 1, 1},
        KeyCase{"RecordingP", St::Recording, {KeyCode::P}, St::Playing, 2, 1},
        KeyCase{"PlayingQ", St::Playing, {KeyCode::Q}, St::Recording, 0.5f, 0},
        KeyCase{"PlayingP", St::Playing, {KeyCode::P}, St::Idle, 1, 0},
        // Q first: a recording that stops before any sample, then its playback.
        KeyCase{"IdleQP", St::Idle, {KeyCode::Q, KeyCode::P}, St::Playing, 2, 1},
        KeyCase{"RecordingQP", St::Recording, {KeyCode::Q, KeyCode::P}, St::Playing, 2, 1},
        KeyCase{"PlayingQP", St::Playing, {KeyCode::Q, KeyCode::P}, St::Playing, 2, 1}),
    [](const auto& info) { return info.param.name; });

// Q starts a recording and P ends it within the same frame, before a sample is taken. The record
// lists then exist but are empty, and a file is written all the same.
TEST_F(RecorderBehaviourTest, BothKeysFromIdlePlayBackAnEmptyRecording) {
  Press({KeyCode::Q, KeyCode::P});
  EXPECT_TRUE(rec->recorder()->ClickRecorder().GetRecords()->empty());
  EXPECT_TRUE(rec->recorder()->MoveRecorder().GetRecords()->empty());
  EXPECT_EQ(UserMouseRecorder::LastFile(),
            (Folder() / "UserMouseRecord_20260105070809.json").string());
}

// The button stays down throughout, so the changing answer of GetMouseButton shows which strategy
// is in force.
TEST_F(RecorderBehaviourTest, RecordingInjectsTheRecorderAndStoppingGivesTheStageStrategyBack) {
  InputFeed::SetMouseButton(0, true);  // held, but never delivered to the UI surface
  rt.Step(0.1f);
  EXPECT_FALSE(OrvInput::GetMouseButton(0)) << "the UI-gated strategy before any key";
  Press({KeyCode::Q});
  EXPECT_TRUE(OrvInput::GetMouseButton(0)) << "recording reads the engine unfiltered";
  Press({KeyCode::Q});
  EXPECT_FALSE(OrvInput::GetMouseButton(0)) << "the UI-gated strategy again";
  EXPECT_FLOAT_EQ(Time::timeScale(), 1);
}

TEST_F(RecorderBehaviourTest, StopWritesTheFileAndASecondInTheSameSecondGetsASuffix) {
  Press({KeyCode::Q});
  InputFeed::SetMouseButton(0, true);
  // On the screen of 1080 x 1920 this is viewport (540 / 1080, 480 / 1920) = (0.5, 0.25), the
  // values expected in the second sample.
  InputFeed::MoveMouse({540, 480});
  rt.Step(0.1f);
  InputFeed::SetMouseButton(0, false);
  Press({KeyCode::Q});
  const fs::path first = Folder() / "UserMouseRecord_20260105070809.json";
  ASSERT_TRUE(fs::exists(first));
  EXPECT_EQ(UserMouseRecorder::LastFile(), first.string());
  ASSERT_TRUE(cfg->RecordsData);
  std::ifstream in(first);
  const std::string text((std::istreambuf_iterator<char>(in)), {});
  EXPECT_EQ(cfg->RecordsData->text, text);
  const MouseRecords r = Shared::OrvInput::ReadRecordsFile(first.string());
  // The first Q's frame and the press; the second Q stops before its frame's sample.
  ASSERT_EQ(r.ClickRecords->size(), 2u);
  EXPECT_TRUE((*r.ClickRecords)[1].IsLeftDown);
  EXPECT_FLOAT_EQ((*r.MoveRecords)[1].Viewport.x, 0.5f);
  EXPECT_FLOAT_EQ((*r.MoveRecords)[1].Viewport.y, 0.25f);

  // The clock still gives the same second, so this recording asks for a name that is taken and
  // gets _2 instead of overwriting the first.
  Press({KeyCode::Q});
  Press({KeyCode::Q});
  const fs::path second = Folder() / "UserMouseRecord_20260105070809_2.json";
  EXPECT_TRUE(fs::exists(second));
  EXPECT_EQ(UserMouseRecorder::LastFile(), second.string());
  // The temporary stream lives until the end of the whole expression, so its buffer is still open
  // while the string is read.
  EXPECT_EQ(std::string(std::istreambuf_iterator<char>(std::ifstream(first).rdbuf()), {}), text)
      << "the first file is untouched";
}

TEST_F(RecorderBehaviourTest, ASlowRecordingReplaysAtTheSameGameTimesInHalfTheRealTime) {
  // Recording at time scale 0.5, playback here at 2 (the fixture's asset): taps land at the same
  // game time from the start.
  Press({KeyCode::Q});
  // The frame of the Q press gives sample 0, so frame f gives sample f + 1: the press at f = 8 is
  // sample 9, at 9 x 0.1 x 0.5 = 0.45 s.
  for (int f = 0; f < 12; ++f) {
    InputFeed::SetMouseButton(0, f == 8);
    rt.Step(0.1f);
  }
  Press({KeyCode::Q});
  const auto& clicks = *rec->recorder()->ClickRecorder().GetRecords();
  // An ASSERT, because clicks[9] below would be out of range on a shorter list.
  ASSERT_GT(clicks.size(), 10u);
  EXPECT_NEAR(clicks[9].Time, 0.45f, 1e-5) << "nine frames of 0.1 s at half speed";
  EXPECT_TRUE(clicks[9].IsLeftDown);

  Press({KeyCode::P});
  // Stays -1 if no press is played back within ten frames, which fails the comparison below;
  // otherwise the loop ends at the first one.
  int downFrame = -1;
  for (int f = 1; f <= 10 && downFrame < 0; ++f) {
    rt.Step(0.1f);
    if (OrvInput::GetMouseButtonDown(0)) downFrame = f;
  }
  // At time scale 2 the clock passes 0.45 s in the third frame of 0.1 s (0.2 s a frame); the
  // P frame's own step already advanced it once.
  EXPECT_EQ(downFrame, 2);
}

TEST_F(RecorderBehaviourTest, DestroyWhileRecordingResetsTheTimeScaleAndEndsBothSteps) {
  Press({KeyCode::Q});
  EXPECT_FLOAT_EQ(Time::timeScale(), 0.5f);
  // rec dangles once the object is gone, so the rest of the test looks only at the time scale and
  // at getting through the frames.
  Destroy(&rec->gameObject());
  rt.Step(0.1f);
  EXPECT_FLOAT_EQ(Time::timeScale(), 1);
  // The strategy is gone with the behaviour: a step still subscribed would run on freed memory
  // (the sanitizer build catches it).
  rt.Step(0.1f);
  rt.Step(0.1f);
}

TEST_F(RecorderBehaviourTest, PlayOnStartBeginsPlaybackOnTheNextFrameAsPWould) {
  // The function is static: the records are handed over without a recorder, and the one already
  // running picks them up in the next step. This frame covers 0.1 x 2 = 0.2 s, well short of the
  // second click record at 1 s. Viewport (0.5, 0.5) is pixel (540, 960).
  UserMouseRecorder::PlayOnStart(
      MouseRecords{std::make_shared<MouseClickRecords>(MouseClickRecords{{0, true}, {1, true}}),
                   std::make_shared<MouseMoveRecords>(MouseMoveRecords{{0, {0.5f, 0.5f}}})});
  rt.Step(0.1f);
  EXPECT_TRUE(rec->recorder()->IsSimulating());
  EXPECT_FLOAT_EQ(Time::timeScale(), 2);
  EXPECT_TRUE(OrvInput::GetMouseButtonDown(0));
  EXPECT_EQ(OrvInput::mousePosition(), (Vector3{540, 960, 0}));
}

class NoConfigTest : public ::testing::Test {};

TEST_F(NoConfigTest, WithoutAConfigurationTheBehaviourDisablesItselfAndKeysDoNothing) {
  Runtime rt;
  InstallInputPhase(rt);
  SceneManager::RegisterScene("Empty", [](Scene&) {});
  SceneManager::LoadSceneNow("Empty");
  // Added to an active object with _config left unset. No recorder is ever made, so Q has nothing
  // to start and the time scale stays at 1.
  auto& r = CreateObject("Recorder").AddComponent<UserMouseRecorder>();
  rt.Step(0.1f);
  EXPECT_FALSE(r.enabled());
  EXPECT_EQ(r.recorder(), nullptr);
  InputFeed::SetKey(KeyCode::Q, true);
  rt.Step(0.1f);
  EXPECT_FLOAT_EQ(Time::timeScale(), 1);
}

}  // namespace
