// Stages and progression, the pause menu and the player's settings, on the shipped stages run
// headless through the input path: a cleared stage's "Next stage" stores and loads the next one,
// Escape stops the clock, the menu's levels reach the sound and are remembered.

#include <gtest/gtest.h>

#include <filesystem>

#include "engine/audio/audio_source.h"
#include "engine/core/prefs.h"
#include "game/authoring/board.h"
#include "game/authoring/solver.h"
#include "game/framework/orv_audio_manager.h"
#include "game/framework/orv_game_manager.h"
#include "game/framework/player_settings.h"
#include "game/stage/pause_menu.h"
#include "game/stage/stage_progression.h"
#include "game/stage/stage_set.h"
#include "tests/common/scratch_dir.h"
#include "tests/game/stage/ingame_fixture.h"

using namespace Torvane;
namespace fs = std::filesystem;

namespace {

// Prefs in a folder of the test's own, progress and settings kept as in a windowed game.
class KeptFixture : public stage_test::IngameFixture {
 protected:
  KeptFixture() {
    dir_ = scratch_.path();
    oldPrefs_ = engine::Prefs::FilePath();
    engine::Prefs::SetFilePath((dir_ / "prefs.json").string());
    StageProgression::set_keepsProgress(true);
    PlayerSettings::set_kept(true);
  }
  ~KeptFixture() override {
    StageProgression::set_keepsProgress(false);
    PlayerSettings::Reset();
    engine::Prefs::SetFilePath(oldPrefs_);
  }
  void Press(engine::KeyCode key) {
    engine::InputFeed::SetKey(key, true);
    Step();
    engine::InputFeed::SetKey(key, false);
    Step();
  }
  engine::SceneObject& Find(const char* path) {
    engine::SceneObject* o = engine::SceneManager::GetActiveScene()->Find(path);
    EXPECT_NE(o, nullptr) << path;
    return *o;
  }
  engine::Button& ButtonAt(const char* path) { return *Find(path).GetComponent<engine::Button>(); }

  const torvane_test::ScratchDir scratch_;
  fs::path dir_;
  std::string oldPrefs_;
};

using ProgressionTest = KeptFixture;

TEST_F(ProgressionTest, NextStageAfterAClearStoresAndLoadsTheNextStage) {
  ASSERT_GE(StageProgression::Count(), 12) << "the shipped stages";
  EXPECT_EQ(StageProgression::Current(), 1);
  EXPECT_EQ(Find("OrderRow/ProgressCanvas/Stage").GetComponent<engine::Text>()->text, "Stage 1");

  const authoring::Board board = authoring::ReadBoard();
  const authoring::SolveResult plan = authoring::Solve(board, 10);
  ASSERT_EQ(plan.outcome, authoring::SolveResult::Outcome::Solved);
  for (int p : plan.taps) {
    WaitUntilSettled();
    auto* piece = engine::SceneManager::GetActiveScene()->Find(board.pieces[p].path);
    ASSERT_NE(piece, nullptr) << board.pieces[p].path;
    TapScreen(ScreenOf(piece->transform().position()));
  }
  for (int i = 0; i < 900 && !UI()._gameClearPanel->activeSelf(); ++i) Step();
  ASSERT_TRUE(UI()._gameClearPanel->activeSelf()) << "the solver's taps clear the stage";
  // Every emptied plate fell clear of its layer and reached the stop zone below the board.
  for (StageSet* stage : engine::FindObjectsByType<StageSet>())
    for (const PlateSetData& d : stage->PlateSetDatas())
      EXPECT_FALSE(d.PlateVM->gameObject().activeSelf()) << d.PlateVM->gameObject().path();

  Click(ButtonAt("UI/ClearPanel/Card/NextButton"));
  Step(2);
  EXPECT_EQ(engine::SceneManager::GetActiveScene()->name(), StageProgression::Scenes()[1]);
  EXPECT_EQ(StageProgression::Current(), 2);
  EXPECT_EQ(Find("OrderRow/ProgressCanvas/Stage").GetComponent<engine::Text>()->text, "Stage 2");
  EXPECT_EQ(Model().Order()->CurrentOrderIndex(), 0);

  // As after a restart of the program: the stored stage is read again.
  engine::Prefs::Reload();
  EXPECT_EQ(StageProgression::Stored(), 2);
  // The last stage leads back to the first.
  StageProgression::GoTo(StageProgression::Count());
  Step(2);
  UI().ShowGameClear();
  Step();
  Click(ButtonAt("UI/ClearPanel/Card/NextButton"));
  Step(2);
  EXPECT_EQ(StageProgression::Current(), 1);
  EXPECT_EQ(StageProgression::Stored(), 1);
}

TEST_F(ProgressionTest, ProgressIsNotKeptByAutomatedRuns) {
  StageProgression::set_keepsProgress(false);
  StageProgression::GoTo(3);
  Step(2);
  EXPECT_EQ(StageProgression::Current(), 3);
  EXPECT_FALSE(engine::Prefs::HasKey(GlobalPlayerPrefKey::CurrentStageNum));
  EXPECT_EQ(StageProgression::Stored(), 1);
}

using PauseMenuTest = KeptFixture;

TEST_F(PauseMenuTest, EscapeStopsTheClockAndTheMenuSetsLevelsThatAreRemembered) {
  PauseMenu& menu = *engine::FindFirstObjectByType<PauseMenu>();
  engine::AudioSource& bgm = OrvAudioManager::I()->BgmSource();
  const float stageMusic = OrvAudioManager::I()->BgmVolume();
  EXPECT_FLOAT_EQ(bgm.volume(), stageMusic);

  Press(engine::KeyCode::Escape);
  ASSERT_TRUE(menu.isOpen());
  EXPECT_TRUE(menu._panel->activeSelf());
  EXPECT_EQ(engine::Time::timeScale(), 0);
  // The menu covers the stage: a tap on a free screw does nothing, and nothing moves.
  for (auto* p : Pieces())
    if (Free(*p)) {
      TapScreen(ScreenOf(p->transform().position()));
      EXPECT_FALSE(p->Model()->IsPicking());
      break;
    }

  for (int i = 0; i < 3; ++i) Click(*menu._musicDown);
  Click(*menu._effectsDown);
  Click(*menu._vibrationButton);
  EXPECT_FLOAT_EQ(PlayerSettings::music(), 0.7f);
  EXPECT_FLOAT_EQ(PlayerSettings::effects(), 0.9f);
  EXPECT_FALSE(PlayerSettings::vibration());
  EXPECT_NEAR(bgm.volume(), stageMusic * 0.7f, 1e-5f) << "the level scales the stage's music";
  EXPECT_EQ(menu._musicLabel->text, "Music 70%");
  EXPECT_EQ(menu._vibrationLabel->text, "Vibration: off");
  for (int i = 0; i < 12; ++i) Click(*menu._effectsUp);
  EXPECT_FLOAT_EQ(PlayerSettings::effects(), 1.0f) << "levels stop at full";

  Click(*menu._resumeButton);
  EXPECT_FALSE(menu.isOpen());
  EXPECT_EQ(engine::Time::timeScale(), 1);

  // Restart from the menu: a fresh stage with its clock running.
  Press(engine::KeyCode::Escape);
  engine::Ref<InGameSceneVM> old(&Controller());
  Click(*menu._restartButton);
  Step(2);
  EXPECT_FALSE(old);
  EXPECT_EQ(engine::Time::timeScale(), 1);
  EXPECT_NEAR(OrvAudioManager::I()->BgmSource().volume(), stageMusic * 0.7f, 1e-5f)
      << "applied again to the new stage";

  // After a restart of the program the levels come back from the stored preferences.
  PlayerSettings::Reset();
  engine::Prefs::Reload();
  PlayerSettings::set_kept(true);
  EXPECT_FLOAT_EQ(PlayerSettings::music(), 0.7f);
  EXPECT_FALSE(PlayerSettings::vibration());
}

}  // namespace
