// The services panel of the authoring mode on the shipped stage, headless: F2 opens it, and its
// operations through the stand-ins leave the expected lines in the data folder's analytics file.

#include "engine/content/content.h"
#include "engine/input/input.h"
#include "game/monetisation/services_panel.h"
#include "tests/engine/sdk/data_folder.h"

using namespace engine;
using namespace engine::sdk;

namespace {

class ServicesEndToEndTest : public torvane_test::DataFolderTest {
 protected:
  void Settings() {
    WriteFile("settings.json", R"({"ad_sdk_key": ")" + torvane_test::AdKey() + R"(",
        "attribution_api_key": ")" +
                                   torvane_test::AttributionKey() + R"(",
        "ad_interstitial_id": "inter", "ad_video_id": "video", "ad_banner_id": "banner",
        "ad_load_seconds": 0.2, "ad_show_seconds": 1, "ad_video_seconds": 2,
        "analytics_remote_seconds": 0.5})");
    WriteFile("remote-config.json", R"({"difficulty": "hard"})");
  }
  // The shipped stage loaded as the game loads it, with the panel installed, one frame in.
  static void StartShippedStage(Runtime& rt) {
    Application::set_contentPath(TORVANE_SOURCE_DIR "/content");
    InstallInputPhase(rt);
    content::InstallSceneResolver();
    SceneManager::LoadSceneNow("Ingame");
    ServicesPanel::InstallForAuthoring();
    rt.Step(0.01f);
  }
  static void Press(Runtime& rt, KeyCode k) {
    InputFeed::SetKey(k, true);
    rt.Step(0.01f);
    InputFeed::SetKey(k, false);
    rt.Step(0.01f);
  }
};

TEST_F(ServicesEndToEndTest, ThePanelsOperationsLeaveTheirLinesInTheAnalyticsFile) {
  Settings();
  Application::set_isEditor(true);
  Runtime rt;
  StartShippedStage(rt);
  ServicesPanel* panel = ServicesPanel::I();
  ASSERT_NE(panel, nullptr);
  EXPECT_EQ(panel->ads(), nullptr) << "no service before the panel is opened";
  Press(rt, KeyCode::F2);
  ASSERT_TRUE(panel->isOpen());
  ASSERT_NE(panel->ads(), nullptr);
  Run(rt, 0.6f);
  EXPECT_TRUE(panel->ads()->IsMaxInitialized);
  EXPECT_EQ(Attribution::current().connects(), 1) << "the game manager connected at start";

  panel->ads()->ShowBannerBottom(nullptr);
  EXPECT_TRUE(AdMediation::current().banners().at("banner").visible);
  panel->ShowInterstitial();
  Run(rt, 1.2f);  // closes itself headless after a second
  EXPECT_EQ(panel->interstitialAnswer().rfind("success", 0), 0u) << panel->interstitialAnswer();
  panel->ads()->LoadRewardedVideo();
  Run(rt, 0.3f);
  panel->ShowRewardedVideo();
  Run(rt, 2.5f);
  EXPECT_EQ(panel->rewardedAnswer().rfind("success", 0), 0u) << panel->rewardedAnswer();
  panel->state = GameState::Clear;
  panel->orderId = 12;
  panel->SendGameState();
  panel->analytics()->SendEvent("Coins", "amount", "250");
  panel->ReadRemoteValue("difficulty");
  EXPECT_EQ(panel->remoteAnswer(), "difficulty = hard");

  // A restarted process reads the same file.
  const auto events = ReadAnalyticsEvents(Analytics::EventsFile());
  std::vector<std::string> names;
  for (const auto& e : events) names.push_back(e.name);
  EXPECT_EQ(names, (std::vector<std::string>{"Ads:Interstitial:0001", "Ads:Reward", "Clear:0012",
                                             "Coins"}));
  ASSERT_EQ(events.size(), 4u);
  EXPECT_FLOAT_EQ(events[3].value.value_or(0), 250);
  const std::string text = ReadFile("analytics/events.jsonl");
  EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), 4);
  EXPECT_EQ(text.find(torvane_test::AdKey()), std::string::npos) << "no key in the file";
  // A reload of the stage keeps the panel and its services.
  AdService* ads = panel->ads();
  SceneManager::LoadScene("Ingame");
  Run(rt, 0.05f);
  EXPECT_EQ(ServicesPanel::I(), panel);
  EXPECT_EQ(panel->ads(), ads);
}

TEST_F(ServicesEndToEndTest, OutsideTheAuthoringModeThereIsNoPanelAndNoService) {
  Settings();
  Runtime rt;
  StartShippedStage(rt);
  Press(rt, KeyCode::F2);
  EXPECT_EQ(ServicesPanel::I(), nullptr) << "no panel outside the authoring mode";
  EXPECT_EQ(Runtime::Current().FindService<AdMediation>(), nullptr) << "and no service";
}

}  // namespace
