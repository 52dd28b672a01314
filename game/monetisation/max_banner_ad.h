#pragma once
// The two banner placements: a banner strip and a medium rectangle, created at an anchor and then
// shown and hidden without reloading.

#include "engine/sdk/sdk.h"
#include "game/monetisation/orv_abstract_ad.h"

class MAXBannerAd : public OrvAbstractAd {
 public:
  ~MAXBannerAd() override { DisposeAd(); }
  void LoadAd(const std::string& adUnitId, engine::sdk::AdPosition position);
  bool Show() override;
  void Hide() override;
  void DisposeAd() override {}
  bool loaded() const { return loaded_; }

 protected:
  virtual std::string LogTag() const { return Tag("MAXBannerAd"); }

 private:
  bool loaded_ = false;
};

class MAXRectangleBannerAd : public OrvAbstractAd {
 public:
  ~MAXRectangleBannerAd() override { DisposeAd(); }
  void LoadAd(const std::string& adUnitId, engine::sdk::AdPosition position);
  bool Show() override;
  void Hide() override;
  void DisposeAd() override {}

 protected:
  virtual std::string LogTag() const { return Tag("MAXRectangleBannerAd"); }
};
