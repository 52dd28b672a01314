// The ad units: back-off after failed loads, one-shot callbacks, one subscription however often a
// unit loads, and showing with nothing loaded.

#include <vector>

#include "tests/game/monetisation/ad_fixture.h"

using namespace engine;
using namespace engine::sdk;
using torvane_test::AdWorld;

namespace {

// Drives the interstitial and video units directly, without AdService, and checks how they load,
// show, retry and run their callbacks. QueueLoadResults scripts the outcome of coming loads, and
// LoadTimes steps the runtime and notes when requests arrive, which turns back-off delays into
// measurable gaps. Results reach a unit on later frames, so time must be stepped between a call
// and the check of its effect.
class AdUnitsTest : public torvane_test::DataFolderTest {};

// Game times at which the SDK received a load of the format, stepping at dt.
std::vector<float> LoadTimes(AdWorld& w, AdFormat f, float seconds, float dt) {
  std::vector<float> times;
  // Starting from the current count leaves out loads requested before this call, such as the
  // LoadAd that opens a sequence.
  int seen = w.ads.loadRequests(f);
  for (int i = 0; i < static_cast<int>(seconds / dt); ++i) {
    w.rt.Step(dt);
    for (; seen < w.ads.loadRequests(f); ++seen) times.push_back(Time::time());
  }
  return times;
}

TEST_F(AdUnitsTest, ConsecutiveFailuresBackOffTwoToSixtyFourSecondsAndASuccessResets) {
  for (const AdFormat f : {AdFormat::Interstitial, AdFormat::Rewarded}) {
    AdWorld w;
    MAXInterstitialAd inter;
    MAXVideoAd video;
    // Both kinds are tested through their common base, so one sequence covers the retry rule for
    // each.
    MAXFullScreenAd& unit = f == AdFormat::Interstitial ? static_cast<MAXFullScreenAd&>(inter)
                                                        : static_cast<MAXFullScreenAd&>(video);
    w.ads.QueueLoadResults({false, false, false, false, false, false, false, true});
    unit.LoadAd("unit");
    const float dt = 0.05f;
    // The seven delays add up to 2 + 4 + 8 + 16 + 32 + 64 + 64 = 190 s, plus a frame each, so 200
    // s holds them all.
    const std::vector<float> t = LoadTimes(w, f, 200, dt);
    ASSERT_EQ(t.size(), 7u) << "seven reloads after seven failures, then a success";
    const float want[] = {2, 4, 8, 16, 32, 64, 64};
    float previous = 0;
    for (size_t i = 0; i < t.size(); ++i) {
      // A failure reaches the unit one frame after its load.
      EXPECT_NEAR(t[i] - previous, want[i] + dt, dt + 1e-3f) << "reload " << i + 1;
      previous = t[i];
    }
    EXPECT_EQ(unit.retryAttempt(), 0) << "the success reset the count";
    // One failure after the reset must wait 2 s again, not the 64 s reached before.
    w.ads.QueueLoadResults({false, true});
    unit.LoadAd("unit");
    const float start = Time::time();
    const std::vector<float> again = LoadTimes(w, f, 5, dt);
    ASSERT_EQ(again.size(), 1u);
    EXPECT_NEAR(again[0] - start, 2 + dt, dt + 1e-3f) << "back at 2 s";
  }
}

TEST_F(AdUnitsTest, OnLoadedRunsForTheFirstLoadOnlyAndLoadingTwiceSubscribesOnce) {
  AdWorld w;
  MAXInterstitialAd unit;
  int loaded = 0, closed = 0;
  unit.OnLoaded = [&] { ++loaded; };
  unit.OnClosed = [&] { ++closed; };
  unit.LoadAd("unit");
  w.Run(0.05f);
  unit.LoadAd("unit");
  w.Run(0.05f);
  EXPECT_EQ(loaded, 1) << "a one-shot callback";
  ASSERT_TRUE(unit.IsReady());
  unit.Show();
  w.Run(1.1f);  // closes itself headless
  EXPECT_EQ(closed, 1) << "one handler per event however often the unit loaded";
  EXPECT_EQ(w.ads.loadRequests(AdFormat::Interstitial), 3) << "two loads and one after the close";
  // One failure schedules one reload, not one per load call.
  w.ads.QueueLoadResults({false, false});
  MAXVideoAd video;
  video.LoadAd("v");
  video.LoadAd("v");
  // Covers the first delay of 2 s but not the next of 4 s, so exactly one reload fits.
  w.Run(2.2f);
  EXPECT_EQ(w.ads.loadRequests(AdFormat::Rewarded), 3) << "two loads and one reload";
  EXPECT_EQ(video.retryAttempt(), 2) << "the first load and its reload failed, once each";
}

TEST_F(AdUnitsTest, ShowingWithNothingLoaded) {
  AdWorld w;
  MAXVideoAd video;
  MAXInterstitialAd inter;
  int will = 0;
  video.WillShow = [&] { ++will; };
  inter.WillShow = [&] { ++will; };
  EXPECT_FALSE(video.Show());
  EXPECT_FALSE(video.IsShow);
  EXPECT_TRUE(inter.Show()) << "an interstitial says true either way";
  // WillShow runs for both units although nothing was loaded, so it does not mean that an ad
  // appears.
  EXPECT_EQ(will, 2);
  w.Run(0.05f);
  EXPECT_EQ(w.ads.showRequests(AdFormat::Rewarded), 0);
  EXPECT_EQ(w.ads.showRequests(AdFormat::Interstitial), 0) << "nothing reaches the SDK";
}

TEST_F(AdUnitsTest, AVideoRunsItsCallbacksAndReloadsAfterEveryClose) {
  AdWorld w;
  MAXVideoAd video;
  int rewarded = 0, closed = 0, failed = 0;
  video.OnVideoAdSucceeded = [&] { ++rewarded; };
  video.OnVideoAdClosed = [&] { ++closed; };
  video.OnFailed = [&] { ++failed; };
  video.LoadAd("v");
  w.Run(0.05f);
  ASSERT_TRUE(video.Show());
  EXPECT_TRUE(video.IsShow);
  // The video lasts 2 s; the remaining 0.1 s lets the close and the reload arrive.
  w.Run(2.1f);
  EXPECT_FALSE(video.IsShow);
  EXPECT_EQ(rewarded, 1);
  EXPECT_EQ(closed, 1);
  EXPECT_TRUE(w.ads.IsRewardedAdReady("v")) << "reloaded after the close";
  // A video that cannot be displayed (another ad covers the screen) reloads and reports it once.
  MAXInterstitialAd inter;
  inter.LoadAd("i");
  w.Run(0.05f);
  inter.Show();
  // Show returns true because a video is loaded. The refusal comes frames later through OnFailed,
  // which is why IsShow is checked only after the run.
  ASSERT_TRUE(video.Show());
  w.Run(0.05f);
  EXPECT_FALSE(video.IsShow);
  EXPECT_EQ(failed, 1);
  // Still the one close from the first showing: a failed display does not count as a close.
  EXPECT_EQ(closed, 1);
}

}  // namespace
