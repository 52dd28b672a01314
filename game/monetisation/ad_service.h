#pragma once
// The game's ad requests over the four ad units: SDK start, the bottom banner, the medium
// rectangle, an interstitial behind a probability gate and a rewarded video whose answer comes
// 0.3 s after the deciding event. Every full-screen request is answered exactly once.

#include <cstdint>
#include <functional>
#include <random>
#include <string>

#include "game/monetisation/max_banner_ad.h"
#include "game/monetisation/max_full_screen_ad.h"

// The SDK key and unit ids: settings of the build, never literals here.
struct GlobalMax {
  static std::string SDK_KEY();
  static std::string BANNER_ID();
  static std::string RECTANGLE_ID();
  static std::string INTERSTICIAL_ID();
  static std::string VIDEO_AD_ID();
};

struct GlobalAd {
  static constexpr float SHOW_INTERSTICIAL_RATE = 1;
  static constexpr bool IS_FORCE_SUCCESE_VIDEO_AD = false;
};

class AdService {
 public:
  using Callback = std::function<void()>;
  struct Options {
    float showInterstitialRate = GlobalAd::SHOW_INTERSTICIAL_RATE;
    bool forceSuccessVideoAd = GlobalAd::IS_FORCE_SUCCESE_VIDEO_AD;
  };
  AdService();
  explicit AdService(Options options);
  ~AdService();
  AdService(const AdService&) = delete;
  AdService& operator=(const AdService&) = delete;

  MAXInterstitialAd MAXInterStitialAdInstance;
  MAXBannerAd MAXBannerAdInstance;
  MAXRectangleBannerAd MAXRectangleBannerAdInstance;
  MAXVideoAd MAXVideoAdInstace;
  bool CanShowFullScreenDebug = false;
  bool IsMaxInitialized = false;

  void LoadAdOnBoot();
  void ShowBannerBottom(const Callback& failedCB);
  void HideBannerBottom();
  void ShowBannerTop(const Callback&) {}
  void HideBannerTop() {}
  void LoadRectangleBanner();
  void ShowRectangleBanner();
  void HideRectangleBanner();
  void ShowFullScreenAd(Callback successCB, Callback failedCB);
  void HideFullScreenAd() {}
  void ShowRewardVideoAd(Callback successCB, Callback failedCB);
  bool CanShowVideoAd() const { return true; }
  // Loads the rewarded video unit, which nothing else loads.
  void LoadRewardedVideo();
  void EarnVideoAdReward() {}
  void Mute() {}
  void UnMute() {}
  void OnApplicationPause(bool) {}

  // The gate's random source (r in 1..99), seedable so that runs can be repeated.
  void Seed(std::uint32_t seed) { random_.seed(seed); }
  bool CanShowFullScreenAd();

 private:
  void ShowMAXBannerBottom(const Callback& failedCB);
  void HideMAXBannerBannerBottom();
  bool ShowMAXVideoAd(Callback willShowCB, Callback successCB, Callback failedCB,
                      Callback onClosedCB);
  void LoadFullScreenAd(const Callback& successCB, const Callback&) {
    if (successCB) successCB();
  }
  // The second video network, which this build does not have.
  void LoadSecondVideoNetwork() {}
  bool ShowSecondVideoNetwork() { return false; }

  Options options_;
  std::mt19937 random_{std::random_device{}()};
  int init_listener_ = 0;
  engine::sdk::AdMediation* sdk_ = nullptr;
};
