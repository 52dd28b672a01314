// The analytics service: event names, the value event and its parse error, and remote
// configuration before it is ready, on time and after the 2 s timeout.

#include <stdexcept>

#include "engine/task/routine.h"
#include "game/monetisation/analytics_service.h"
#include "tests/engine/sdk/data_folder.h"

using namespace engine;
using namespace engine::sdk;

namespace {

class AnalyticsServiceTest : public torvane_test::DataFolderTest {
 protected:
  static std::vector<std::string> Names() {
    std::vector<std::string> out;
    for (const auto& e : Analytics::current().sent()) out.push_back(e.name);
    return out;
  }
};

TEST_F(AnalyticsServiceTest, EventNamesFromStatesAdKindsAndOrderNumbers) {
  Runtime rt;
  AnalyticsService s;
  EXPECT_TRUE(Analytics::current().IsInitialized()) << "the constructor initialises the SDK";
  s.SendGameState(7, GameState::GameOver);
  s.SendGameState(12345, GameState::Play);
  s.SendGameState(12, GameState::Clear);
  s.SendGameState(-7, GameState::Retry);
  s.SendGameState(0, GameState::Pause);
  s.SendShowAds(AdsType::None);
  s.SendShowAds(AdsType::Reward);
  s.SendShowInterStitialInStage(3);
  s.SendShowInterStitialInStage(-12);
  s.SendEvent("Tutorial");
  EXPECT_EQ(Names(), (std::vector<std::string>{"GameOver:0007", "Play:12345", "Clear:0012",
                                               "Retry:-0007", "Pause:0000", "Ads:None",
                                               "Ads:Reward", "Ads:Interstitial:0003",
                                               "Ads:Interstitial:-0012", "Tutorial"}));
  EXPECT_EQ(FormatD4(-2147483647 - 1), "-2147483648");
  for (const auto& e : Analytics::current().sent()) EXPECT_FALSE(e.value.has_value());
}

TEST_F(AnalyticsServiceTest, TheValueEventReadsADecimalIntegerOrRaisesBeforeSending) {
  Runtime rt;
  AnalyticsService s;
  s.SendEvent("Stage", "number", "12");
  s.SendEvent("Coins", "delta", " -2147483648 ");
  s.SendEvent("Lives", "n", "+3");
  const auto& sent = Analytics::current().sent();
  ASSERT_EQ(sent.size(), 3u);
  EXPECT_EQ(sent[0].name, "Stage") << "the parameter name is not sent";
  EXPECT_FLOAT_EQ(sent[0].value.value_or(0), 12);
  EXPECT_FLOAT_EQ(sent[1].value.value_or(0), -2147483648.0f);
  EXPECT_FLOAT_EQ(sent[2].value.value_or(0), 3);
  EXPECT_EQ(s.lastLog(), "Lives: n=+3");
  for (const char* bad : {"", "abc", "1.5", "12 3", "-", "+-1", "2147483648", "0x10"}) {
    EXPECT_THROW(s.SendEvent("Bad", "p", bad), std::invalid_argument) << '"' << bad << '"';
  }
  EXPECT_EQ(sent.size(), 3u) << "nothing sent for a bad value";
}

// Runs the service's wait on a behaviour and reports when it ended.
struct Waiter {
  Behaviour* host;
  RoutineHandle handle;
  Waiter(AnalyticsService& s) : host(&CreateObject("Host").AddComponent<Behaviour>()) {
    handle = StartRoutine(*host, s.RemoteConfigsReady());
  }
  // Game time when the wait is over, stepping at 100 frames a second, or -1 within the limit.
  float EndTime(Runtime& rt, float limit) {
    for (int i = 0; i < static_cast<int>(limit * 100); ++i) {
      if (!handle.IsRunning()) return Time::time();
      rt.Step(0.01f);
    }
    return handle.IsRunning() ? -1 : Time::time();
  }
};

TEST_F(AnalyticsServiceTest, RemoteConfigurationBeforeReadyOnTimeAndAfterTheTimeout) {
  WriteFile("remote-config.json", R"({"speed": "fast"})");
  {  // Arrives after 0.5 s: the wait ends then, its timer still fires once at 2 s.
    Runtime rt;
    Analytics::current().set_remoteSeconds(0.5f);
    AnalyticsService s;
    EXPECT_EQ(s.GetRemoteConfigValue("speed", "slow"), "slow") << "before ready";
    EXPECT_EQ(s.lastLog(), "リモートのkey:speedが準備されていません");
    Waiter w(s);
    EXPECT_NEAR(w.EndTime(rt, 3), 0.51f, 0.02f);
    EXPECT_EQ(s.GetRemoteConfigValue("speed", "slow"), "fast");
    EXPECT_EQ(s.lastLog(), "リモートのvalue:fast");
    EXPECT_TRUE(s.timeoutPending());
    DataFolderTest::Run(rt, 1.6f);
    EXPECT_FALSE(s.timeoutPending()) << "fired and cleared itself";
    // Started when already loaded: over on its next step.
    Waiter again(s);
    EXPECT_TRUE(again.handle.IsRunning());
    rt.Step(0.01f);
    EXPECT_FALSE(again.handle.IsRunning());
  }
  {  // Never arrives: the wait ends at 2 s, and values stay the defaults.
    Runtime rt;
    Analytics::current().set_remoteSeconds(-1);
    AnalyticsService s;
    Waiter w(s);
    EXPECT_NEAR(w.EndTime(rt, 3), 2.0f, 0.02f);
    EXPECT_TRUE(s.isLoadRemoteConfig());
    EXPECT_EQ(s.lastLog(), "remoteConfig取得でのタイムアウト");
    EXPECT_EQ(s.GetRemoteConfigValue("speed", "slow"), "slow") << "the SDK is still not ready";
  }
}

}  // namespace
