// The ad service: start-up, banners, the interstitial gate and the rewarded answer, each request
// answered exactly once.

#include <string>
#include <vector>

#include "tests/game/monetisation/ad_fixture.h"

using namespace engine;
using namespace engine::sdk;
using torvane_test::AdWorld;

namespace {

class AdServiceTest : public torvane_test::DataFolderTest {};

// Answers with the game time at which they came.
struct Answers {
  // The callbacks capture this, so an Answers must stay in place and alive for as long as frames
  // that could run them are stepped.
  std::vector<std::pair<std::string, float>> got;
  AdService::Callback success() {
    return [this] { got.emplace_back("success", Time::time()); };
  }
  AdService::Callback failure() {
    return [this] { got.emplace_back("failed", Time::time()); };
  }
};

// A service whose SDK has reported that it is initialised.
struct Booted : AdWorld {
  // As a member of the derived struct, the service is built after the runtime in AdWorld and
  // destroyed before it.
  AdService service;
  // AdWorld is told not to initialise, so that LoadAdOnBoot does it. The 0.05 s are five frames,
  // in which the SDK reports back and the interstitial loads.
  explicit Booted(AdService::Options o = {}) : AdWorld(false), service(o) {
    service.LoadAdOnBoot();
    Run(0.05f);
  }
};

TEST_F(AdServiceTest, BootInitialisesDeclaresConsentAndLoadsOnlyTheInterstitial) {
  AdWorld w(false);
  AdService service;
  service.LoadAdOnBoot();
  // The repeated call must add nothing: the interstitial load count below is still 1.
  service.LoadAdOnBoot();
  EXPECT_FALSE(service.IsMaxInitialized) << "only when the SDK reports it";
  w.Run(0.05f);
  EXPECT_TRUE(service.IsMaxInitialized);
  EXPECT_TRUE(w.ads.consent());
  EXPECT_FALSE(w.ads.ageRestricted());
  EXPECT_EQ(w.ads.loadRequests(AdFormat::Interstitial), 1);
  EXPECT_EQ(w.ads.loadRequests(AdFormat::Rewarded), 0);
  EXPECT_TRUE(w.ads.IsInterstitialReady("inter-1"));
}

TEST_F(AdServiceTest, TheBannerWaitsForInitialisationTheRectangleIsRecreatedOnHide) {
  AdWorld w(false);
  AdService service;
  service.ShowBannerBottom(nullptr);
  EXPECT_TRUE(w.ads.banners().empty()) << "nothing before initialisation";
  // Hiding must also work when no banner has been created yet, and leave IsShow false.
  service.HideBannerBottom();
  EXPECT_FALSE(service.MAXBannerAdInstance.IsShow);
  service.LoadAdOnBoot();
  w.Run(0.05f);
  service.ShowBannerBottom(nullptr);
  ASSERT_EQ(w.ads.banners().count("banner-1"), 1u);
  EXPECT_TRUE(w.ads.banners().at("banner-1").visible);
  EXPECT_EQ(w.ads.banners().at("banner-1").position, AdPosition::BottomCenter);
  service.HideBannerBottom();
  EXPECT_FALSE(w.ads.banners().at("banner-1").visible);
  EXPECT_EQ(w.ads.banners().at("banner-1").creates, 1) << "shown and hidden without reloading";

  service.LoadRectangleBanner();
  service.ShowRectangleBanner();
  // This reference serves only until the hide, which creates the rectangle again; later checks
  // look the entry up afresh.
  const auto& rect = w.ads.mrecs().at("rect-1");
  EXPECT_TRUE(rect.visible);
  EXPECT_EQ(rect.position, AdPosition::BottomCenter);
  service.HideRectangleBanner();
  EXPECT_FALSE(w.ads.mrecs().at("rect-1").visible);
  EXPECT_EQ(w.ads.mrecs().at("rect-1").creates, 2) << "created again at once";
  EXPECT_EQ(w.ads.mrecs().at("rect-1").position, AdPosition::BottomCenter);
}

TEST_F(AdServiceTest, TheGateOpensByTheRateOnASeededSource) {
  struct Case {
    float rate;
    int low, high;  // opens out of 1000
  };
  // At a rate of 0.3 about 300 of 1000 draws open the gate, with a standard deviation near 14.5,
  // so 250 to 350 leaves more than three deviations either side. The seed is fixed, so the count
  // does not vary between runs.
  for (const Case c : {Case{1, 1000, 1000}, Case{0, 0, 0}, Case{0.3f, 250, 350}}) {
    Runtime rt;
    // The first option is the opening rate, the second forces success.
    AdService a({c.rate, false}), b({c.rate, false});
    a.Seed(7);
    b.Seed(7);
    int opens = 0;
    std::vector<bool> sa, sb;
    for (int i = 0; i < 1000; ++i) {
      sa.push_back(a.CanShowFullScreenAd());
      sb.push_back(b.CanShowFullScreenAd());
      opens += sa.back();
    }
    EXPECT_GE(opens, c.low) << c.rate;
    EXPECT_LE(opens, c.high) << c.rate;
    EXPECT_EQ(sa, sb) << "the same seed, the same draws";
  }
}

TEST_F(AdServiceTest, AnInterstitialRequestIsAnsweredOnceWhateverHappens) {
  {  // Gate closed: failed at once, the unit is not reached.
    // A rate of 0 keeps the gate shut. No frame is stepped before the check, so the failure has to
    // come from within the call.
    Booted w({0, false});
    Answers a;
    w.service.ShowFullScreenAd(a.success(), a.failure());
    ASSERT_EQ(a.got.size(), 1u);
    EXPECT_EQ(a.got[0].first, "failed");
    EXPECT_EQ(w.ads.showRequests(AdFormat::Interstitial), 0);
  }
  {  // Gate open, nothing ready: failed at once rather than never.
    Booted w;
    w.ads.QueueLoadResults({false});
    // This second service never runs LoadAdOnBoot, so its own unit has loaded nothing even though
    // the SDK is already up.
    AdService late;
    Answers a;
    late.ShowFullScreenAd(a.success(), a.failure());
    w.Run(0.05f);
    ASSERT_EQ(a.got.size(), 1u);
    EXPECT_EQ(a.got[0].first, "failed");
  }
  {  // Shown: success when it closes, once.
    Booted w;
    Answers a;
    w.service.ShowFullScreenAd(a.success(), a.failure());
    EXPECT_TRUE(a.got.empty());
    EXPECT_TRUE(w.ads.shown().has_value());
    // The ad shows for 1 s; the extra time would reveal a second answer and lets the unit load
    // again.
    w.Run(3);
    ASSERT_EQ(a.got.size(), 1u);
    EXPECT_EQ(a.got[0].first, "success");
    EXPECT_TRUE(w.ads.IsInterstitialReady("inter-1")) << "the unit reloads itself";
  }
}

// The rewarded outcomes: when each answer comes, counted from the deciding event.
TEST_F(AdServiceTest, TheRewardedAnswerComesOnce0Point3SecondsAfterTheDecidingEvent) {
  struct Case {
    const char* what;
    bool boot, load, watch;
    const char* answer;
  };
  const Case cases[] = {{"before initialisation", false, false, true, "failed"},
                        {"nothing ready", true, false, true, "failed"},
                        {"watched and rewarded", true, true, true, "success"},
                        {"closed without a reward", true, true, false, "failed"}};
  for (const auto& c : cases) {
    AdWorld w(false);
    AdService service;
    if (c.boot) {
      service.LoadAdOnBoot();
      w.Run(0.05f);
    }
    if (c.load) {
      service.LoadRewardedVideo();
      w.Run(0.05f);
    }
    w.ads.set_watchToEnd(c.watch);
    Answers a;
    service.ShowRewardVideoAd(a.success(), a.failure());
    // With nothing loaded the request itself decides the outcome, so the 0.3 s count from here.
    // Where a video plays, the close replaces this time below.
    float decided = Time::time();
    if (c.load) {
      ASSERT_TRUE(w.ads.shown().has_value()) << c.what;
      while (w.ads.shown()) w.rt.Step(0.01f);
      w.rt.Step(0.01f);  // the close reaches the unit
      decided = Time::time();
    }
    // The two runs bracket the delay: no answer after 0.28 s, exactly one after 0.32 s. The
    // tolerance of 0.015 s is one and a half frames.
    w.Run(0.28f);
    EXPECT_TRUE(a.got.empty()) << c.what;
    w.Run(0.04f);
    ASSERT_EQ(a.got.size(), 1u) << c.what;
    EXPECT_EQ(a.got[0].first, c.answer) << c.what;
    EXPECT_NEAR(a.got[0].second - decided, 0.3f, 0.015f) << c.what;
    if (!c.boot) {
      EXPECT_EQ(w.ads.loadRequests(AdFormat::Rewarded), 0);
      EXPECT_EQ(w.ads.showRequests(AdFormat::Rewarded), 0) << "the unit is never called";
    }
    // A later load failure of the unit (it reloads after the close) answers nothing more.
    w.ads.QueueLoadResults({false, false});
    service.LoadRewardedVideo();
    // Long enough for the first 2 s back-off, so a failed load and its failed retry both fall
    // within it.
    w.Run(2.5f);
    EXPECT_EQ(a.got.size(), 1u) << c.what << ": exactly one answer";
  }
}

TEST_F(AdServiceTest, ARewardedRequestWhileAVideoIsOnScreenFailsAndLeavesTheFirstItsAnswer) {
  Booted w;
  w.service.LoadRewardedVideo();
  w.Run(0.05f);
  Answers first, second;
  w.service.ShowRewardVideoAd(first.success(), first.failure());
  w.Run(0.1f);
  // The second request comes 0.1 s into a 2 s video. It must fail on its own 0.3 s timer without
  // replacing the callbacks of the first, which are still waiting for the close.
  const float asked = Time::time();
  w.service.ShowRewardVideoAd(second.success(), second.failure());
  w.Run(3);
  ASSERT_EQ(first.got.size(), 1u) << "the video on screen still answers its own request";
  EXPECT_EQ(first.got[0].first, "success");
  ASSERT_EQ(second.got.size(), 1u);
  EXPECT_EQ(second.got[0].first, "failed");
  EXPECT_NEAR(second.got[0].second - asked, 0.3f, 0.015f);
}

TEST_F(AdServiceTest, WithForcedSuccessARequestAnswersSuccessOnce) {
  AdWorld w(false);
  // The SDK is never initialised here, yet the answer is success. No frame has run before the
  // request, so game time starts at zero and the answer's time is the delay itself.
  AdService service({1, true});
  Answers a;
  service.ShowRewardVideoAd(a.success(), a.failure());
  w.Run(1);
  ASSERT_EQ(a.got.size(), 1u);
  EXPECT_EQ(a.got[0].first, "success");
  EXPECT_NEAR(a.got[0].second, 0.3f, 0.015f);
}

TEST_F(AdServiceTest, AVideoThatCannotBeDisplayedAnswersFailedOnce) {
  Booted w;
  w.service.LoadRewardedVideo();
  w.Run(0.05f);
  // The interstitial stays up for 1 s, so the loaded video is refused and its failure arrives
  // within the 0.5 s run. The 3 s run then outlasts the interstitial, to catch a late second
  // answer.
  w.service.ShowFullScreenAd(nullptr, nullptr);  // the interstitial covers the screen
  Answers a;
  w.service.ShowRewardVideoAd(a.success(), a.failure());
  w.Run(0.5f);
  ASSERT_EQ(a.got.size(), 1u);
  EXPECT_EQ(a.got[0].first, "failed");
  w.Run(3);
  EXPECT_EQ(a.got.size(), 1u);
}

}  // namespace
