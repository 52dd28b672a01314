// Shown ads drawn over the shipped stage: the full-screen panel with its close button (after the
// countdown for a rewarded video), the banner strip at the bottom and the medium rectangle, and a
// click on the close button in a window. TORVANE_AD_SHOTS=DIR keeps the pictures.

#include <cstdlib>
#include <filesystem>

#include "engine/content/content.h"
#include "engine/gfx/camera.h"
#include "engine/input/input.h"
#include "engine/platform/display.h"
#include "engine/platform/screen.h"
#include "engine/render/graphics.h"
#include "game/stage/piece_vm.h"
#include "tests/common/gl.h"
#include "tests/common/offscreen_display.h"
#include "tests/game/monetisation/ad_fixture.h"

using namespace engine;
using namespace engine::sdk;

namespace {

class AdViewTest : public torvane_test::DataFolderTest {
 protected:
  static constexpr int kW = 540, kH = 960;
  void SetUp() override {
    DataFolderTest::SetUp();
    Screen::SetSize(kW, kH);
    std::string why;
    // The stage's runtime, made next, takes the window over and closes it at its end.
    if (!Display::Open(torvane_test::OffscreenDisplay(kW, kH), &why)) TORVANE_NO_GL(why);
  }
  // The shipped stage with a booted ad service.
  struct Stage : torvane_test::AdWorld {
    AdService service;
    Stage() : AdWorld(false) {
      InstallInputPhase(rt);
      Application::set_contentPath(TORVANE_SOURCE_DIR "/content");
      content::InstallSceneResolver();
      SceneManager::LoadSceneNow("Ingame");
      service.LoadAdOnBoot();
      Run(0.05f);
      service.LoadRewardedVideo();
      Run(0.05f);
    }
  };
  static Color Pixel(float x, float y) {
    return Graphics::current().ReadPixel(static_cast<int>(x), static_cast<int>(y));
  }
  static bool IsPaper(Color c) { return c.r > 0.9f && c.g > 0.9f && c.b > 0.88f; }
  static void Shot(const char* name) {
    ASSERT_TRUE(Graphics::current().RenderFrame());
    if (const char* dir = std::getenv("TORVANE_AD_SHOTS")) {
      ASSERT_TRUE(Graphics::current().SaveScreenshot(
          (std::filesystem::path(dir) / (std::string(name) + ".png")).string()));
    }
  }
};

TEST_F(AdViewTest, AnInterstitialCoversTheScreenWithItsCloseButton) {
  Stage s;
  s.ads.set_interactive(true);
  s.service.ShowFullScreenAd(nullptr, nullptr);
  s.Run(0.05f);
  Shot("interstitial");
  const AdLayout l = LayoutAd(AdFormat::Interstitial, AdPosition::Centered, kW, kH);
  EXPECT_TRUE(IsPaper(Pixel(l.close.x + 2, l.close.y + 2))) << "the close button";
  const Color corner = Pixel(10, 10);
  EXPECT_LT(corner.r + corner.g + corner.b, 0.5f) << "the dark panel over the stage";
  // A click on the close button closes it.
  InputFeed::MoveMouse(l.close.center());
  InputFeed::SetMouseButton(0, true);
  s.rt.Step(0.01f);
  InputFeed::SetMouseButton(0, false);
  s.Run(0.05f);
  EXPECT_FALSE(s.ads.shown().has_value());
  Shot("interstitial_closed");
  EXPECT_FALSE(IsPaper(Pixel(l.close.x + 2, l.close.y + 2)));
}

// A tap on a piece while an ad covers it is the ad's, not the game's.
TEST_F(AdViewTest, TapsOnAShownAdDoNotReachTheStageBelow) {
  Stage s;
  s.ads.set_interactive(true);
  auto tap_piece = [&](const char* path) {
    SceneObject* piece = SceneManager::GetActiveScene()->Find(path);
    EXPECT_NE(piece, nullptr) << path;
    const Vector3 p = Camera::main()->WorldToScreenPoint(piece->transform().position());
    InputFeed::MoveMouse({p.x, p.y});
    InputFeed::SetMouseButton(0, true);
    s.rt.Step(0.01f);
    InputFeed::SetMouseButton(0, false);
    s.Run(0.1f);
    return piece->GetComponentInChildren<Torvane::PieceVM>()->Model()->IsPicking();
  };
  s.service.ShowFullScreenAd(nullptr, nullptr);
  s.Run(0.05f);
  ASSERT_TRUE(s.ads.shown().has_value());
  EXPECT_FALSE(tap_piece("Stage/Layer0/PlateA/Piece0")) << "under the interstitial";
  s.ads.CloseShown();
  s.Run(0.05f);
  EXPECT_TRUE(tap_piece("Stage/Layer0/PlateA/Piece0")) << "once it is closed";
}

TEST_F(AdViewTest, ARewardedVideoShowsItsCountdownAndTheCloseButtonOnlyAfterIt) {
  Stage s;
  s.ads.set_interactive(true);
  bool answered = false;
  s.service.ShowRewardVideoAd([&] { answered = true; }, nullptr);
  s.Run(0.5f);
  Shot("rewarded_countdown");
  const AdLayout l = LayoutAd(AdFormat::Rewarded, AdPosition::Centered, kW, kH);
  EXPECT_FALSE(IsPaper(Pixel(l.close.x + 2, l.close.y + 2))) << "no close button yet";
  // A click where the button will be does not close it during the countdown.
  InputFeed::MoveMouse(l.close.center());
  InputFeed::SetMouseButton(0, true);
  s.rt.Step(0.01f);
  InputFeed::SetMouseButton(0, false);
  s.Run(0.05f);
  EXPECT_TRUE(s.ads.shown().has_value());
  s.Run(2);
  Shot("rewarded_done");
  EXPECT_TRUE(IsPaper(Pixel(l.close.x + 2, l.close.y + 2))) << "the close button after it";
  InputFeed::SetMouseButton(0, true);
  s.rt.Step(0.01f);
  InputFeed::SetMouseButton(0, false);
  s.Run(0.5f);
  EXPECT_TRUE(answered) << "watched to the end and closed: success";
}

TEST_F(AdViewTest, TheBannerSitsAtTheBottomAndTheRectangleAboveIt) {
  Stage s;
  s.service.ShowBannerBottom(nullptr);
  s.rt.Step(0.01f);
  Shot("banner");
  const AdLayout b = LayoutAd(AdFormat::Banner, AdPosition::BottomCenter, kW, kH);
  EXPECT_TRUE(IsPaper(Pixel(b.frame.xMax() - 6, b.frame.y + 6))) << "inside the strip";
  EXPECT_FALSE(IsPaper(Pixel(b.frame.xMax() - 6, b.frame.yMax() + 6))) << "above it";
  EXPECT_FALSE(IsPaper(Pixel(b.frame.x - 3, b.frame.y + 6))) << "beside it";
  s.service.HideBannerBottom();
  s.service.LoadRectangleBanner();
  s.service.ShowRectangleBanner();
  s.rt.Step(0.01f);
  Shot("rectangle");
  const AdLayout m = LayoutAd(AdFormat::MRec, AdPosition::BottomCenter, kW, kH);
  EXPECT_TRUE(IsPaper(Pixel(m.frame.x + 60, m.frame.yMax() - 6)));
  EXPECT_FALSE(IsPaper(Pixel(b.frame.xMax() - 6, b.frame.y + 6))) << "the banner is hidden";
}

}  // namespace
