// Start-up: the stored stage number, the lap timer, the settings of the second frame and the
// attribution connects at launch and on every return from the background.

#include "game/framework/orv_game_manager.h"
#include "engine/core/prefs.h"
#include "tests/engine/sdk/data_folder.h"

using namespace engine;

namespace {

// Runs the game manager frame by frame against a preference file in the fixture's folder and
// checks what it does at start-up, in later frames and around pauses. Each test steps the frames
// by hand, so an effect can be pinned to the frame it happens in. Make sets the attribution key
// before it adds the component, because the manager has already connected by the end of the first
// frame.
class OrvGameManagerTest : public torvane_test::DataFolderTest {
 protected:
  void SetUp() override {
    DataFolderTest::SetUp();
    Prefs::SetFilePath((dir_ / "prefs.json").string());
  }
  // A manager on its own object, with a valid attribution key set for the run.
  OrvGameManager& Make() {
    sdk::Settings::current().Override(sdk::setting::kAttributionApiKey,
                                      torvane_test::AttributionKey());
    return CreateObject("GameManager").AddComponent<OrvGameManager>();
  }
};

TEST_F(OrvGameManagerTest, CurrentStageNumDefaultsToOneAndSurvivesARestart) {
  Runtime rt;
  EXPECT_EQ(OrvGameManager::CurrentStageNum(), 1);
  OrvGameManager::set_CurrentStageNum(7);
  EXPECT_EQ(OrvGameManager::CurrentStageNum(), 7);
  // Stands in for a restart: the 7 read afterwards has to come from the file, so the setter must
  // have saved it.
  Prefs::Reload();
  EXPECT_EQ(OrvGameManager::CurrentStageNum(), 7);
  // The fallback of 0 differs from both 7 and the default of 1, so a missing key could not pass.
  EXPECT_EQ(Prefs::GetInt(GlobalPlayerPrefKey::CurrentStageNum, 0), 7) << "under \"Ingame\"";
  EXPECT_EQ(GlobalPlayerPrefKey::CurrentStageNum, "Ingame");
  EXPECT_EQ(GlobalSceneName::INGAME, "Ingame");
}

TEST_F(OrvGameManagerTest, TheElapsedGameTimeIsALapFromTheLastQuery) {
  Runtime rt;
  auto& m = Make();
  EXPECT_EQ(m.GetElapsedGameTime(), 0) << "no timer before the first frame";
  for (int i = 0; i < 30; ++i) rt.Step(0.05f);
  ASSERT_TRUE(m.OrvTimer);
  EXPECT_NEAR(m.GetElapsedGameTime(), 1.5f, 1e-4f) << "the first query measures from 0";
  EXPECT_EQ(m.GetElapsedGameTime(), 0) << "a second query in the same frame";
  Time::set_timeScale(0.5f);
  // Ten steps of 0.1 s at half speed add 1.0 × 0.5 = 0.5 s of game time since the previous query.
  for (int i = 0; i < 10; ++i) rt.Step(0.1f);
  EXPECT_NEAR(m.GetElapsedGameTime(), 0.5f, 1e-4f) << "on scaled game time";
  Time::set_timeScale(1);
  // Putting the lap mark back to 0 makes the next query measure the whole run again.
  m.OrvTimer->set_CurrentGameTime(0);
  EXPECT_NEAR(m.GetElapsedGameTime(), Time::time(), 1e-4f);
}

TEST_F(OrvGameManagerTest, FrameRateAndLogOffTakeEffectOnTheSecondFrame) {
  Runtime rt;
  Make();
  Application::set_targetFrameRate(-1);
  ASSERT_TRUE(Log::enabled());
  rt.Step(0.02f);
  EXPECT_EQ(Application::targetFrameRate(), -1) << "first frame";
  EXPECT_TRUE(Log::enabled());
  EXPECT_EQ(sdk::Attribution::current().connects(), 1) << "connected before the first frame";
  rt.Step(0.02f);
  EXPECT_EQ(Application::targetFrameRate(), 60) << "second frame";
  EXPECT_FALSE(Log::enabled());
  LogCapture log;
  Log::Warning("discarded");
  EXPECT_TRUE(log.entries().empty());
}

TEST_F(OrvGameManagerTest, InTheAuthoringModeTheLogStaysOnForTheTools) {
  Application::set_isEditor(true);
  Runtime rt;
  Make();
  // Two frames, since the settings are applied on the second. The frame rate of 60 proves that
  // this step ran while the log was left on.
  rt.Step(0.02f);
  rt.Step(0.02f);
  EXPECT_EQ(Application::targetFrameRate(), 60);
  EXPECT_TRUE(Log::enabled());
}

TEST_F(OrvGameManagerTest, EachReturnFromTheBackgroundReconnectsOnce) {
  Runtime rt;
  Make();
  rt.Step(0.02f);
  auto& at = sdk::Attribution::current();
  EXPECT_EQ(at.connects(), 1);
  rt.SetPaused(true);
  EXPECT_EQ(at.connects(), 1) << "going to the background does nothing";
  rt.SetPaused(false);
  // Connects happen on the change from paused to running: 1 at launch, then 2 and 3 after the two
  // returns.
  EXPECT_EQ(at.connects(), 2);
  rt.SetPaused(true);
  rt.SetPaused(false);
  EXPECT_EQ(at.connects(), 3);
  EXPECT_EQ(at.sharedInstanceRequests(), 3) << "a shared instance asked for each time";
}

}  // namespace
