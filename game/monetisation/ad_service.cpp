#include "game/monetisation/ad_service.h"

#include <memory>

#include "engine/core/runtime.h"
#include "engine/rx/frame_streams.h"
#include "game/framework/orv_util.h"

namespace sdk = engine::sdk;

namespace {
std::string Setting(const char* name) {
  return sdk::Settings::current().GetString(name);
}
constexpr float kAnswerDelay = 0.3f;
}  // namespace

std::string GlobalMax::SDK_KEY() {
  return Setting(sdk::setting::kAdSdkKey);
}
std::string GlobalMax::BANNER_ID() {
  return Setting(sdk::setting::kBannerId);
}
std::string GlobalMax::RECTANGLE_ID() {
  return Setting(sdk::setting::kRectangleId);
}
std::string GlobalMax::INTERSTICIAL_ID() {
  return Setting(sdk::setting::kInterstitialId);
}
std::string GlobalMax::VIDEO_AD_ID() {
  return Setting(sdk::setting::kVideoId);
}

AdService::AdService() : AdService(Options{}) {}
AdService::AdService(Options options) : options_(options) {}

AdService::~AdService() {
  if (sdk_ && engine::Runtime::HasCurrent() &&
      engine::Runtime::Current().FindService<sdk::AdMediation>() == sdk_)
    sdk_->OnSdkInitialized.RemoveListener(init_listener_);
}

void AdService::LoadAdOnBoot() {
  sdk::AdMediation& ads = sdk::AdMediation::current();
  if (sdk_ == &ads) return;  // one start per SDK: a second would load the interstitial twice
  sdk_ = &ads;
  init_listener_ = ads.OnSdkInitialized.AddListener([this] {
    IsMaxInitialized = true;
    sdk_->SetHasUserConsent(true);
    sdk_->SetIsAgeRestrictedUser(false);
    MAXInterStitialAdInstance.LoadAd(GlobalMax::INTERSTICIAL_ID());
  });
  ads.SetSdkKey(GlobalMax::SDK_KEY());
  ads.InitializeSdk();
}

void AdService::ShowBannerBottom(const Callback& failedCB) {
  ShowMAXBannerBottom(failedCB);
}
void AdService::HideBannerBottom() {
  HideMAXBannerBannerBottom();
}

void AdService::ShowMAXBannerBottom(const Callback&) {
  if (!IsMaxInitialized) return;
  // Nothing else creates the banner: it is created at the bottom centre before its first show.
  if (!MAXBannerAdInstance.loaded())
    MAXBannerAdInstance.LoadAd(GlobalMax::BANNER_ID(), sdk::AdPosition::BottomCenter);
  MAXBannerAdInstance.Show();
}

void AdService::HideMAXBannerBannerBottom() {
  MAXBannerAdInstance.Hide();
}

void AdService::LoadRectangleBanner() {
  MAXRectangleBannerAdInstance.LoadAd(GlobalMax::RECTANGLE_ID(), sdk::AdPosition::BottomCenter);
}
void AdService::ShowRectangleBanner() {
  MAXRectangleBannerAdInstance.Show();
}
void AdService::HideRectangleBanner() {
  MAXRectangleBannerAdInstance.Hide();
  LoadRectangleBanner();
}

void AdService::LoadRewardedVideo() {
  MAXVideoAdInstace.LoadAd(GlobalMax::VIDEO_AD_ID());
}

bool AdService::CanShowFullScreenAd() {
  const int r = std::uniform_int_distribution<int>(1, 99)(random_);
  return static_cast<float>(r) / 100.0f <= options_.showInterstitialRate;
}

namespace {
// One answer per request: whichever of its steps comes first answers, the rest do nothing.
struct Request {
  bool isSucceeded = false;
  bool answered = false;
};
}  // namespace

void AdService::ShowFullScreenAd(Callback successCB, Callback failedCB) {
  if (!CanShowFullScreenAd()) {
    OrvUtil::SafeCall(failedCB);
    return;
  }
  // With nothing to show the request fails at once rather than waiting for a close that never
  // comes.
  if (!MAXInterStitialAdInstance.IsReady()) {
    OrvUtil::SafeCall(failedCB);
    return;
  }
  auto req = std::make_shared<Request>();
  MAXInterStitialAdInstance.WillShow = [this] { Mute(); };
  MAXInterStitialAdInstance.OnClosed = [req, successCB] {
    if (req->answered) return;
    req->answered = true;
    OrvUtil::SafeCall(successCB);
  };
  MAXInterStitialAdInstance.OnFailed = [req, failedCB] {
    if (req->answered) return;
    req->answered = true;
    OrvUtil::SafeCall(failedCB);
  };
  (void)MAXInterStitialAdInstance.Show();
}

void AdService::ShowRewardVideoAd(Callback successCB, Callback failedCB) {
  auto req = std::make_shared<Request>();
  auto finish = [req, successCB, failedCB] {
    if (req->answered) return;
    req->answered = true;
    // The timer's handle is not kept: the answer comes whatever happens to the unit meanwhile.
    (void)engine::rx::Timer(kAnswerDelay).Subscribe([req, successCB, failedCB](const auto&) {
      OrvUtil::SafeCall(req->isSucceeded ? successCB : failedCB);
    });
  };
  auto success = [req] { req->isSucceeded = true; };
  auto failure = [req, finish, force = options_.forceSuccessVideoAd] {
    if (req->answered) return;
    if (force) req->isSucceeded = true;
    finish();
  };
  if (!ShowMAXVideoAd([this] { Mute(); }, success, failure, finish)) failure();
}

bool AdService::ShowMAXVideoAd(Callback willShowCB, Callback successCB, Callback failedCB,
                               Callback onClosedCB) {
  if (!IsMaxInitialized) return false;
  // A video on screen belongs to an earlier request, whose hooks must stay for its answer.
  if (MAXVideoAdInstace.IsShow) return false;
  MAXVideoAdInstace.WillShow = std::move(willShowCB);
  MAXVideoAdInstace.OnVideoAdSucceeded = std::move(successCB);
  MAXVideoAdInstace.OnVideoAdClosed = std::move(onClosedCB);
  MAXVideoAdInstace.OnFailed = failedCB;
  MAXVideoAdInstace.OnFailedToLoad = std::move(failedCB);
  return MAXVideoAdInstace.Show();
}
