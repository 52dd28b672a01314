// The shipped stage at the screen sizes players have, with and without safe areas: the current
// order's box, its label and the hint stay whole inside the safe area; a resized screen is
// framed exactly as one that started at that size.

#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "engine/content/content.h"
#include "engine/core/runtime.h"
#include "engine/core/scene.h"
#include "engine/gfx/camera.h"
#include "engine/input/input.h"
#include "engine/platform/screen.h"
#include "engine/ui/rect_transform.h"
#include "game/motion/order_vm.h"
#include "tests/common/param_name.h"

namespace {

// Loads the shipped scene at a chosen screen size and checks where its key corners land in pixels.
// Each sized case builds a Stage, which sets the screen, loads the scene and steps it; Corners()
// then turns the tray, the label and the hint into named points that must lie within the safe
// area. The last test builds two stages one after the other and compares their points pair by
// pair, so it relies on Corners() listing them in a fixed order.
struct Size {
  const char* name;
  int w, h;
  std::optional<engine::Rect> safe;
};
TORVANE_PRINT_CASE_AS_NAME(Size)

class Stage {
 public:
  // The size and safe area are set before the scene loads, so the first frames are already framed
  // for them. Two frames then run so that start-up and layout work is done before anything is
  // measured.
  explicit Stage(int w, int h, std::optional<engine::Rect> safe = std::nullopt) {
    engine::Application::set_contentPath(TORVANE_SOURCE_DIR "/content");
    engine::Screen::SetSize(w, h);
    if (safe) engine::Screen::SetSafeArea(*safe);
    engine::InstallInputPhase(rt);
    engine::content::InstallSceneResolver();
    engine::SceneManager::LoadSceneNow("Ingame");
    Step(2);
  }
  void Step(int frames = 1) {
    for (int i = 0; i < frames; ++i) rt.Step(1.0f / 60);
  }
  engine::SceneObject& Find(const char* path) {
    engine::SceneObject* o = engine::SceneManager::GetActiveScene()->Find(path);
    EXPECT_NE(o, nullptr) << path;
    return *o;
  }
  engine::Vector2 ToScreen(engine::Vector3 world) {
    const engine::Vector3 s = engine::Camera::main()->WorldToScreenPoint(world);
    return {s.x, s.y};
  }
  // The current box's tray, the progress label and the hint, as screen rectangles' corners.
  std::vector<std::pair<std::string, engine::Vector2>> Corners() {
    std::vector<std::pair<std::string, engine::Vector2>> out;
    auto* row = engine::FindFirstObjectByType<Torvane::OrderVM>();
    // The first view is the current box only while the stage is fresh, which holds here because no
    // test in this file taps a piece.
    const engine::Transform& box = row->Views().front()->transform();
    const engine::Transform* tray = box.Find("Tray");
    // These corners are in the tray's own space, 3.9 by 1.3 units around its centre. Passing them
    // through the tray's transform brings in whatever scale or shift the row has.
    for (engine::Vector3 c : {engine::Vector3{-1.95f, -0.65f, 0},
                              {1.95f, -0.65f, 0},
                              {1.95f, 0.65f, 0},
                              {-1.95f, 0.65f, 0}})
      out.emplace_back("current box", ToScreen(tray->TransformPoint(c)));
    for (const auto& c : Find("OrderRow/ProgressCanvas/Progress")
                             .GetComponent<engine::RectTransform>()
                             ->GetWorldCorners())
      out.emplace_back("progress label", ToScreen(c));
    // The hint's world corners are taken as pixels directly, whereas the label's corners stand in
    // the world and have to go through the camera.
    for (const auto& c :
         Find("UI/SafeArea/Hint").GetComponent<engine::RectTransform>()->GetWorldCorners())
      out.emplace_back("hint", engine::Vector2{c.x, c.y});
    return out;
  }
  engine::Runtime rt;
};

class FramingTest : public ::testing::TestWithParam<Size> {};

TEST_P(FramingTest, TheCurrentOrderItsLabelAndTheHintStayInsideTheSafeArea) {
  const Size& s = GetParam();
  Stage stage(s.w, s.h, s.safe);
  const engine::Rect safe = engine::Screen::safeArea();
  for (const auto& [what, p] : stage.Corners()) {
    // Half a pixel of slack on each side absorbs float rounding in the projection.
    EXPECT_GE(p.x, safe.xMin() - 0.5f) << what;
    EXPECT_LE(p.x, safe.xMax() + 0.5f) << what;
    EXPECT_GE(p.y, safe.yMin() - 0.5f) << what;
    EXPECT_LE(p.y, safe.yMax() + 0.5f) << what;
  }
  auto* label = stage.Find("OrderRow/ProgressCanvas/Progress").GetComponent<engine::Text>();
  EXPECT_EQ(label->text, "Order 1 of 8");
}

// Safe areas are given as left, bottom, width and height. In the tall notch case the area runs
// from y = 102 to 102 + 2289 = 2391, which leaves 141 of the 2532 pixels outside it at the top.
INSTANTIATE_TEST_SUITE_P(
    ScreenSizes, FramingTest,
    ::testing::Values(Size{"Portrait1080x1920", 1080, 1920, std::nullopt},
                      Size{"Landscape1920x1080", 1920, 1080, std::nullopt},
                      Size{"Tall1170x2532", 1170, 2532, std::nullopt},
                      Size{"Tall1170x2532WithNotch", 1170, 2532, engine::Rect{0, 102, 1170, 2289}},
                      Size{"Small320x480", 320, 480, std::nullopt},
                      Size{"Tablet768x1024WithInsets", 768, 1024, engine::Rect{24, 40, 720, 944}},
                      Size{"Landscape2532x1170WithNotch", 2532, 1170,
                           engine::Rect{141, 63, 2250, 1107}}),
    [](const ::testing::TestParamInfo<Size>& i) { return std::string(i.param.name); });

// A window started in landscape and narrowed to portrait shows what a portrait start shows.
TEST(ReframingTest, AResizedScreenIsFramedAsOneThatStartedAtThatSize) {
  float wantSize = 0;
  std::vector<std::pair<std::string, engine::Vector2>> want;
  {
    // The inner scope ends this stage and its runtime before the second one starts, so only plain
    // numbers and points are carried over.
    Stage portrait(1080, 1920);
    wantSize = engine::Camera::main()->orthographicSize();
    want = portrait.Corners();
  }
  Stage resized(1920, 1080);
  const float landscapeSize = engine::Camera::main()->orthographicSize();
  engine::Screen::SetSize(1080, 1920);
  // The new framing is read after one frame, the time given to the scene to react to the resize.
  resized.Step();
  EXPECT_NE(landscapeSize, wantSize) << "the two shapes need different framings";
  EXPECT_FLOAT_EQ(engine::Camera::main()->orthographicSize(), wantSize);
  const auto got = resized.Corners();
  // The sizes must match before the loop, which indexes both lists with one counter.
  ASSERT_EQ(got.size(), want.size());
  for (size_t i = 0; i < got.size(); ++i) {
    EXPECT_NEAR(got[i].second.x, want[i].second.x, 0.5f) << got[i].first;
    EXPECT_NEAR(got[i].second.y, want[i].second.y, 0.5f) << got[i].first;
  }
}

}  // namespace
