#pragma once
// A runtime with the ad stand-in initialised for tests: quick loads, known settings.

#include "game/monetisation/ad_service.h"
#include "tests/engine/sdk/data_folder.h"

namespace torvane_test {

struct AdWorld {
  engine::Runtime rt;
  engine::sdk::AdMediation& ads = engine::sdk::AdMediation::current();
  explicit AdWorld(bool initialise = true) {
    auto& s = engine::sdk::Settings::current();
    s.Override(engine::sdk::setting::kAdSdkKey, AdKey());
    s.Override(engine::sdk::setting::kInterstitialId, "inter-1");
    s.Override(engine::sdk::setting::kVideoId, "video-1");
    s.Override(engine::sdk::setting::kBannerId, "banner-1");
    s.Override(engine::sdk::setting::kRectangleId, "rect-1");
    ads.set_initSeconds(0);
    ads.set_loadSeconds(0);
    ads.set_showSeconds(1);
    ads.set_videoSeconds(2);
    if (initialise) {
      ads.SetSdkKey(AdKey());
      ads.InitializeSdk();
      rt.Step(0.01f);
    }
  }
  // Steps at 100 frames a second.
  void Run(float seconds) { DataFolderTest::Run(rt, seconds); }
};

}  // namespace torvane_test
