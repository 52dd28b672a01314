/*
 * Loads full screen ads, shows them and turns the SDK's events into the owner's callbacks. LoadAd
 * subscribes the format's handlers before its first request, and the handlers that act drop events
 * whose unit id is not their own. A failed load arms a timer that requests the load again, while a
 * hidden ad or a failed display requests the next one without delay, so one LoadAd keeps a unit
 * supplied.
 */
#include "game/monetisation/max_full_screen_ad.h"

#include <algorithm>
#include <cmath>

#include "engine/core/runtime.h"
#include "engine/rx/frame_streams.h"

using engine::sdk::AdMediation;

// The removers in unsubscribe_ refer to events inside the SDK object, so they run only if the
// runtime still offers that same object.
MAXFullScreenAd::~MAXFullScreenAd() {
  retries_.Dispose();
  // The SDK may already be gone with its runtime; then there is nothing left to leave.
  if (engine::Runtime::HasCurrent() &&
      engine::Runtime::Current().FindService<AdMediation>() == sdk_ && sdk_)
    for (auto& u : unsubscribe_) u();
}

float MAXFullScreenAd::RetryDelay(int attempt) {
  // The cap on the exponent makes a seventh failure in a row wait 64 s again, not 128.
  return std::pow(2.0f, static_cast<float>(std::min(6, attempt)));
}

void MAXFullScreenAd::LoadAd(const std::string& adUnitId) {
  set_AdUnitId(adUnitId);
  DisposeAd();
  AdMediation& sdk = AdMediation::current();
  // Removers made for an earlier SDK object are dropped uncalled, since they refer to that
  // object's events.
  if (sdk_ != &sdk) {
    sdk_ = &sdk;
    unsubscribe_.clear();
    Subscribe(sdk);
  }
  RequestLoad();
}

void MAXFullScreenAd::Loaded() {
  RunOnce(OnLoaded);
  retryAttempt_ = 0;
}

void MAXFullScreenAd::LoadFailed() {
  // Counted before the delay is worked out, so the first failure waits 2 s, not 1; a success sets
  // the count back to zero.
  ++retryAttempt_;
  // Kept by the unit, so that a unit that is gone reloads nothing.
  retries_.Add(engine::rx::Timer(RetryDelay(retryAttempt_)).Subscribe([this](const auto&) {
    RequestLoad();
  }));
  RunOnce(OnFailedToLoad);
}

// ---- Interstitial ----

bool MAXInterstitialAd::IsReady() const {
  return AdMediation::current().IsInterstitialReady(AdUnitId());
}

bool MAXInterstitialAd::Show() {
  Run(WillShow);
  if (IsReady()) AdMediation::current().ShowInterstitial(AdUnitId());
  return true;
}

void MAXInterstitialAd::LoadInterstitial() {
  AdMediation::current().LoadInterstitial(AdUnitId());
}

void MAXInterstitialAd::Subscribe(AdMediation& sdk) {
  Listen(sdk.OnInterstitialLoaded, [this](const std::string& id) {
    if (Mine(id)) Loaded();
  });
  Listen(sdk.OnInterstitialLoadFailed, [this](const std::string& id, int) {
    if (Mine(id)) LoadFailed();
  });
  Listen(sdk.OnInterstitialDisplayFailed, [this](const std::string& id, int) {
    if (!Mine(id)) return;
    LoadInterstitial();
    RunOnce(OnFailed);
  });
  Listen(sdk.OnInterstitialHidden, [this](const std::string& id) {
    if (!Mine(id)) return;
    DisposeAd();
    LoadInterstitial();
    Run(OnClosed);
  });
}

// ---- Rewarded video ----

bool MAXVideoAd::Show() {
  Run(WillShow);
  AdMediation& sdk = AdMediation::current();
  // WillShow has already run when an unready video ends the call here, and IsShow keeps its value.
  if (!sdk.IsRewardedAdReady(AdUnitId())) return false;
  sdk.ShowRewardedAd(AdUnitId());
  IsShow = true;
  return true;
}

void MAXVideoAd::LoadRewardedAd() {
  AdMediation::current().LoadRewardedAd(AdUnitId());
}

void MAXVideoAd::Subscribe(AdMediation& sdk) {
  Listen(sdk.OnRewardedLoaded, [this](const std::string& id) {
    if (Mine(id)) Loaded();
  });
  Listen(sdk.OnRewardedLoadFailed, [this](const std::string& id, int) {
    if (Mine(id)) LoadFailed();
  });
  Listen(sdk.OnRewardedDisplayFailed, [this](const std::string& id, int) {
    if (!Mine(id)) return;
    IsShow = false;
    LoadRewardedAd();
    // The owner's request must hear that nothing was shown.
    RunOnce(OnFailed);
  });
  Listen(sdk.OnRewardedDisplayed, [](const std::string&) {});
  Listen(sdk.OnRewardedClicked, [](const std::string&) {});
  Listen(sdk.OnRewardedHidden, [this](const std::string& id) {
    if (!Mine(id)) return;
    IsShow = false;
    Run(OnVideoAdClosed);
    LoadRewardedAd();
  });
  // The reward comes as an event of its own, so closing a video does not by itself run
  // OnVideoAdSucceeded.
  Listen(sdk.OnRewardedReceivedReward, [this](const std::string& id, const std::string&, int) {
    if (Mine(id)) Run(OnVideoAdSucceeded);
  });
}
