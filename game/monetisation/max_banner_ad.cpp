/*
 * Passes loading, showing and hiding of the banner strip and the rectangle on to the ad mediation
 * SDK, under the unit id that LoadAd stores, so LoadAd has to come first.
 */
#include "game/monetisation/max_banner_ad.h"

using engine::sdk::AdMediation;

void MAXBannerAd::LoadAd(const std::string& adUnitId, engine::sdk::AdPosition position) {
  set_AdUnitId(adUnitId);
  loaded_ = true;
  AdMediation::current().CreateBanner(AdUnitId(), position);
}

bool MAXBannerAd::Show() {
  // Run keeps the callback, so the owner hears of each show, before the SDK call and while IsShow
  // still has its old value.
  Run(WillShow);
  AdMediation::current().ShowBanner(AdUnitId());
  IsShow = true;
  return true;
}

void MAXBannerAd::Hide() {
  AdMediation::current().HideBanner(AdUnitId());
  IsShow = false;
}

void MAXRectangleBannerAd::LoadAd(const std::string& adUnitId, engine::sdk::AdPosition position) {
  set_AdUnitId(adUnitId);
  AdMediation::current().CreateMRec(AdUnitId(), position);
}

bool MAXRectangleBannerAd::Show() {
  Run(WillShow);
  AdMediation::current().ShowMRec(AdUnitId());
  IsShow = true;
  return true;
}

void MAXRectangleBannerAd::Hide() {
  AdMediation::current().HideMRec(AdUnitId());
  IsShow = false;
}
