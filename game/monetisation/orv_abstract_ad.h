#pragma once
// One ad placement of the ad-mediation SDK: its unit id, the SDK calls for it and the callbacks
// through which it reports to its owner.

#include <functional>
#include <string>

class OrvAbstractAd {
 public:
  virtual ~OrvAbstractAd() = default;

  // One-shot callbacks (OnLoaded, OnFailedToLoad, OnFailed) are cleared as they run; the others
  // run every time their event comes.
  std::function<void()> OnLoaded;
  std::function<void()> OnFailedToLoad;
  std::function<void()> WillShow;
  std::function<void()> OnVideoAdSucceeded;
  std::function<void()> OnVideoAdClosed;
  std::function<void()> OnFailed;
  std::function<void()> OnClosed;
  bool IsValid = false;
  bool IsShow = false;

  virtual bool Show() = 0;
  virtual void Hide() = 0;
  virtual void DisposeAd() = 0;
  virtual void OnApplicationPause(bool /*pauseStatus*/) {}
  virtual bool IsMasterEnabled() { return true; }

 protected:
  const std::string& AdUnitId() const { return adUnitId_; }
  void set_AdUnitId(std::string id) { adUnitId_ = std::move(id); }

  // Runs a one-shot callback and clears it first, so that a callback it sets anew stays.
  static void RunOnce(std::function<void()>& callback) {
    if (!callback) return;
    auto cb = std::move(callback);
    callback = nullptr;
    cb();
  }
  static void Run(const std::function<void()>& callback) {
    if (callback) callback();
  }
  // Log tags name the unit kind only: unit ids are settings that are never logged.
  static std::string Tag(const char* kind) { return std::string("[") + kind + "] "; }

 private:
  std::string adUnitId_;
};
