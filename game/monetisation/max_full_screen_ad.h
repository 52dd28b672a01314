#pragma once
// What the interstitial and the rewarded video share: their SDK events are subscribed on the
// first load only (so each event runs its handler once however often the unit loads), and a failed
// load is retried after 2, 4, 8, 16, 32 and then 64 seconds until one succeeds.

#include <functional>
#include <vector>

#include "engine/rx/disposable.h"
#include "engine/sdk/sdk.h"
#include "game/monetisation/orv_abstract_ad.h"

class MAXFullScreenAd : public OrvAbstractAd {
 public:
  ~MAXFullScreenAd() override;
  void LoadAd(const std::string& adUnitId);
  int retryAttempt() const { return retryAttempt_; }
  // Seconds before the reload after the attempt-th consecutive failure.
  static float RetryDelay(int attempt);

 protected:
  // Adds the unit's handlers to the SDK's events of its format.
  virtual void Subscribe(engine::sdk::AdMediation& sdk) = 0;
  virtual void RequestLoad() = 0;
  bool Mine(const std::string& unitId) const { return unitId == AdUnitId(); }
  template <class E, class F>
  void Listen(E& event, F handler) {
    const int h = event.AddListener(std::move(handler));
    unsubscribe_.push_back([&event, h] { event.RemoveListener(h); });
  }
  void Loaded();
  void LoadFailed();

 private:
  engine::sdk::AdMediation* sdk_ = nullptr;  // the SDK subscribed to, once
  std::vector<std::function<void()>> unsubscribe_;
  engine::rx::CompositeDisposable retries_;
  int retryAttempt_ = 0;
};

class MAXInterstitialAd : public MAXFullScreenAd {
 public:
  ~MAXInterstitialAd() override { DisposeAd(); }
  bool Show() override;
  void Hide() override { DisposeAd(); }
  void DisposeAd() override {}
  // The SDK holds an interstitial for this unit that can be shown now.
  bool IsReady() const;

 private:
  void Subscribe(engine::sdk::AdMediation& sdk) override;
  void RequestLoad() override { LoadInterstitial(); }
  void LoadInterstitial();
  std::string LogTag() const { return Tag("MAXInterstitialAd"); }
};

class MAXVideoAd : public MAXFullScreenAd {
 public:
  ~MAXVideoAd() override { DisposeAd(); }
  bool Show() override;
  void Hide() override {}
  void DisposeAd() override {}

 private:
  void Subscribe(engine::sdk::AdMediation& sdk) override;
  void RequestLoad() override { LoadRewardedAd(); }
  void LoadRewardedAd();
  std::string LogTag() const { return Tag("MAXVideoAd"); }
};
