// The ad-mediation stand-in: initialisation by key, loads that fill or fail after their latency,
// full-screen ads that close themselves headless, and the anchors of the placements.

#include <string>
#include <vector>

#include "tests/engine/sdk/data_folder.h"

using namespace engine;
using namespace engine::sdk;
using torvane_test::AdKey;

namespace {

// Takes the ad SDK through initialising, loading, showing and closing by advancing a Runtime and
// collecting the events raised on the way. Each of these tests makes its Runtime before asking for
// AdMediation::current(), and Initialised bundles both with a valid key for tests that start from
// a ready SDK. Latencies are set short, and the tests run to just before and just after them. The
// layout test stands apart: it only calls LayoutAd and compares rectangles, with no runtime.
class AdMediationTest : public torvane_test::DataFolderTest {};

TEST_F(AdMediationTest, AKeyOfTheRightFormInitialisesAfterTheLatencyOthersWarnOnce) {
  struct Case {
    std::string key;
    bool initialised;
    const char* warning;  // part of the one warning, or null
  };
  const Case cases[] = {{AdKey(), true, nullptr},
                        {"", false, "is not set"},
                        {"not-a-key", false, "is not an ad SDK key"}};
  for (const auto& c : cases) {
    // Created before the Runtime and destroyed after it, so the capture also covers anything
    // logged while the runtime starts up.
    LogCapture log;
    Runtime rt;
    auto& ads = AdMediation::current();
    ads.set_initSeconds(0.3f);
    int reports = 0;
    ads.OnSdkInitialized.AddListener([&] { ++reports; });
    ads.SetSdkKey(c.key);
    ads.InitializeSdk();
    // The repeated call must add neither a second report nor a second warning; the counts below
    // allow one at most.
    ads.InitializeSdk();
    // The first 0.2 s falls short of the 0.3 s latency, and the second brings the total to 0.4 s,
    // past it.
    Run(rt, 0.2f);
    EXPECT_FALSE(ads.IsInitialized());
    Run(rt, 0.2f);
    EXPECT_EQ(ads.IsInitialized(), c.initialised) << c.key;
    EXPECT_EQ(reports, c.initialised ? 1 : 0);
    if (c.warning) {
      ASSERT_EQ(log.entries().size(), 1u) << c.key;
      EXPECT_NE(log.entries()[0].message.find("ad_sdk_key"), std::string::npos);
      EXPECT_NE(log.entries()[0].message.find(c.warning), std::string::npos);
      // The warning names the setting but must not quote the rejected key, which can only be
      // checked when there is some key text to look for.
      if (!c.key.empty()) {
        EXPECT_FALSE(log.Contains(c.key));
      }
    } else {
      EXPECT_TRUE(log.entries().empty());
    }
  }
}

// The member order matters: rt is constructed first, so a Runtime exists when ads is fetched. With
// no initialisation latency, one short step is enough to make the SDK ready. Loads take 0.5 s,
// which is why the tests run 0.6 s before expecting an answer.
struct Initialised {
  Runtime rt;
  AdMediation& ads = AdMediation::current();
  Initialised() {
    ads.set_initSeconds(0);
    ads.set_loadSeconds(0.5f);
    ads.SetSdkKey(AdKey());
    ads.InitializeSdk();
    rt.Step(0.01f);
  }
};

TEST_F(AdMediationTest, LoadsAnswerAfterTheLatencyAsForcedThenByTheFillRate) {
  Initialised s;
  ASSERT_TRUE(s.ads.IsInitialized());
  std::vector<std::string> events;
  s.ads.OnInterstitialLoaded.AddListener(
      [&](const std::string& id) { events.push_back("ok " + id); });
  s.ads.OnInterstitialLoadFailed.AddListener([&](const std::string& id, int code) {
    events.push_back("fail " + id + " " + std::to_string(code));
  });
  // Forced results are used up in order, one per load that gets an answer: the first load fails
  // and the retry fills.
  s.ads.QueueLoadResults({false, true});
  s.ads.LoadInterstitial("i");
  // The repeat raises no event and uses up no forced result, so the fill is still there for the
  // retry.
  s.ads.LoadInterstitial("i");  // while one is in flight: no second answer
  Run(s.rt, 0.4f);
  EXPECT_TRUE(events.empty()) << "nothing before the latency";
  Run(s.rt, 0.2f);
  EXPECT_EQ(events, std::vector<std::string>{"fail i 204"});
  EXPECT_FALSE(s.ads.IsInterstitialReady("i"));
  s.ads.LoadInterstitial("i");
  Run(s.rt, 0.6f);
  EXPECT_TRUE(s.ads.IsInterstitialReady("i"));
  EXPECT_EQ(events.back(), "ok i");
  // Fill rate 0 once the forced results are used up.
  s.ads.set_fillRate(0);
  s.ads.LoadRewardedAd("v");
  int failed = 0;
  s.ads.OnRewardedLoadFailed.AddListener([&](const std::string&, int) { ++failed; });
  Run(s.rt, 0.6f);
  EXPECT_EQ(failed, 1);
  // The repeat made while a load was in flight is counted too: two calls at the start and one
  // retry make 3.
  EXPECT_EQ(s.ads.loadRequests(AdFormat::Interstitial), 3);
}

TEST_F(AdMediationTest, BeforeInitialisationALoadFailsAtOnce) {
  Runtime rt;
  auto& ads = AdMediation::current();
  int code = 0;
  ads.OnRewardedLoadFailed.AddListener([&](const std::string&, int c) { code = c; });
  ads.LoadRewardedAd("v");
  // One step of 0.01 s is enough for the failure to arrive.
  rt.Step(0.01f);
  EXPECT_EQ(code, ad_error::kNotInitialized);
}

TEST_F(AdMediationTest, HeadlessAFullScreenAdClosesItselfAndAVideoRewardsOnlyWhenWatched) {
  struct Case {
    bool watch;
    float close_after;
    bool rewarded;
  };
  // Watched to the end, the video closes after its 2 s and pays the reward; otherwise it closes
  // after 1 s and pays nothing.
  for (const Case c : {Case{true, 2.0f, true}, Case{false, 1.0f, false}}) {
    Initialised s;
    s.ads.set_videoSeconds(2);
    s.ads.set_watchToEnd(c.watch);
    std::vector<std::string> events;
    s.ads.OnRewardedDisplayed.AddListener([&](const std::string&) { events.push_back("shown"); });
    s.ads.OnRewardedReceivedReward.AddListener([&](const std::string&, const std::string&, int n) {
      events.push_back("reward " + std::to_string(n));
    });
    s.ads.OnRewardedHidden.AddListener([&](const std::string&) { events.push_back("hidden"); });
    s.ads.LoadRewardedAd("v");
    Run(s.rt, 0.6f);
    s.ads.ShowRewardedAd("v");
    EXPECT_FALSE(s.ads.IsRewardedAdReady("v")) << "a shown ad is used up";
    Run(s.rt, 0.05f);
    EXPECT_EQ(events, std::vector<std::string>{"shown"});
    // The video lasts 2 s and 0.05 s have run, which leaves 1.95 s.
    EXPECT_NEAR(s.ads.countdown(), 1.95f, 0.02f);
    // This stops 0.05 s short of closing: 0.05 + 1.9 = 1.95 s for the full video, or 0.95 s for
    // the short one. The next 0.1 s then crosses the limit.
    Run(s.rt, c.close_after - 0.1f);
    EXPECT_TRUE(s.ads.shown().has_value());
    Run(s.rt, 0.1f);
    EXPECT_FALSE(s.ads.shown().has_value());
    std::vector<std::string> want{"shown"};
    // The reward has to arrive after the ad is shown and before it is hidden, so the order is
    // compared as well as the count.
    if (c.rewarded) want.push_back("reward 1");
    want.push_back("hidden");
    EXPECT_EQ(events, want) << "watched to the end: " << c.watch;
  }
}

TEST_F(AdMediationTest, ShowingWithNothingReadyOrOverAnotherFailsToDisplay) {
  Initialised s;
  std::vector<int> codes;
  s.ads.OnInterstitialDisplayFailed.AddListener(
      [&](const std::string&, int c) { codes.push_back(c); });
  // Nothing has been loaded for this placement yet, so the first refusal is kNotReady.
  s.ads.ShowInterstitial("i");
  s.ads.LoadInterstitial("i");
  s.ads.LoadRewardedAd("v");
  Run(s.rt, 0.6f);
  s.ads.ShowRewardedAd("v");
  // The interstitial is loaded this time, but the video is on screen, so the refusal is
  // kAlreadyShowing.
  s.ads.ShowInterstitial("i");
  s.rt.Step(0.01f);
  EXPECT_EQ(codes, (std::vector<int>{ad_error::kNotReady, ad_error::kAlreadyShowing}));
  EXPECT_TRUE(s.ads.IsInterstitialReady("i")) << "a refused show keeps the ad";
}

TEST_F(AdMediationTest, AVideoClosedByItsButtonRewardsOnlyAfterTheCountdown) {
  // The two closing times lie on either side of the 2 s countdown, so only the second earns the
  // reward.
  for (const float at : {1.0f, 2.5f}) {
    Initialised s;
    // In interactive mode the ad does not close itself: at 2.5 s the countdown is over, yet the ad
    // stays up until CloseShown.
    s.ads.set_interactive(true);
    s.ads.set_videoSeconds(2);
    int rewards = 0, hidden = 0;
    s.ads.OnRewardedReceivedReward.AddListener(
        [&](const std::string&, const std::string&, int) { ++rewards; });
    s.ads.OnRewardedHidden.AddListener([&](const std::string&) { ++hidden; });
    s.ads.LoadRewardedAd("v");
    Run(s.rt, 0.6f);
    s.ads.ShowRewardedAd("v");
    Run(s.rt, at);
    EXPECT_TRUE(s.ads.shown().has_value()) << "a person closes it in a window";
    s.ads.CloseShown();
    s.rt.Step(0.01f);
    EXPECT_EQ(hidden, 1);
    EXPECT_EQ(rewards, at > 2 ? 1 : 0) << at;
  }
}

TEST(AdLayoutTest, PlacementsSitAtTheirAnchorsScaledLikeTheUI) {
  struct Case {
    AdFormat format;
    AdPosition anchor;
    Rect frame;
  };
  // 1080 x 1920 is 3 pixels a point.
  const Case cases[] = {
      {AdFormat::Banner, AdPosition::BottomCenter, {60, 0, 960, 150}},
      {AdFormat::Banner, AdPosition::TopLeft, {0, 1770, 960, 150}},
      {AdFormat::Banner, AdPosition::TopRight, {120, 1770, 960, 150}},
      {AdFormat::MRec, AdPosition::Centered, {90, 585, 900, 750}},
      {AdFormat::MRec, AdPosition::CenterLeft, {0, 585, 900, 750}},
      {AdFormat::MRec, AdPosition::CenterRight, {180, 585, 900, 750}},
      {AdFormat::MRec, AdPosition::BottomRight, {180, 0, 900, 750}},
      {AdFormat::Interstitial, AdPosition::Centered, {0, 0, 1080, 1920}},
  };
  for (const auto& c : cases) {
    // Frames are in pixels with y growing upwards: a top banner starts at 1920 - 150 = 1770 and a
    // bottom one at 0. Centring halves the space left over, so a 960 wide banner sits at (1080 -
    // 960) / 2 = 60, and a 900 x 750 MRec at 90, 585.
    const AdLayout l = LayoutAd(c.format, c.anchor, 1080, 1920);
    EXPECT_FLOAT_EQ(l.scale, 3);
    EXPECT_FLOAT_EQ(l.frame.x, c.frame.x) << static_cast<int>(c.anchor);
    EXPECT_FLOAT_EQ(l.frame.y, c.frame.y) << static_cast<int>(c.anchor);
    EXPECT_FLOAT_EQ(l.frame.width, c.frame.width);
    EXPECT_FLOAT_EQ(l.frame.height, c.frame.height);
  }
  // A notch above and a home bar below: placements and the close button keep inside.
  const Rect safe{0, 102, 1080, 1716};
  EXPECT_FLOAT_EQ(LayoutAd(AdFormat::Banner, AdPosition::BottomCenter, 1080, 1920, safe).frame.y,
                  102);
  EXPECT_FLOAT_EQ(LayoutAd(AdFormat::Banner, AdPosition::TopCenter, 1080, 1920, safe).frame.yMax(),
                  1818);
  const AdLayout inset = LayoutAd(AdFormat::Interstitial, AdPosition::Centered, 1080, 1920, safe);
  EXPECT_FLOAT_EQ(inset.frame.height, 1920) << "the panel still covers the whole screen";
  EXPECT_LE(inset.close.yMax(), 1818);
  // At half the screen size the button is tested only by relation: its centre lies inside the
  // panel, and its corner lies beyond the middle on both axes.
  const AdLayout full = LayoutAd(AdFormat::Rewarded, AdPosition::Centered, 540, 960);
  EXPECT_TRUE(full.frame.Contains(full.close.center()));
  EXPECT_GT(full.close.x, 540 / 2) << "the close button sits top right";
  EXPECT_GT(full.close.y, 960 / 2);
}

}  // namespace
