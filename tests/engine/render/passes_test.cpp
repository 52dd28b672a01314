// The renderer's passes belong to its runtime: a pass added to one runtime draws there alone, and
// passes added or removed while a frame is drawn take effect from the next frame.

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "engine/core/runtime.h"
#include "engine/render/graphics.h"
#include "tests/engine/render/gl_fixture.h"

using namespace engine;

namespace {

constexpr int kW = GlFixture::kW, kH = GlFixture::kH;

// An overlay pass filling the whole frame with one colour, counting its runs.
Graphics::Pass Fill(Color c, int& runs) {
  return [c, &runs](Graphics& g, const FrameInfo& f) {
    ++runs;
    const float w = static_cast<float>(f.width), h = static_cast<float>(f.height);
    const Vector3 corners[4] = {{0, 0, 0}, {0, h, 0}, {w, h, 0}, {w, 0, 0}};
    g.DrawQuad(corners, nullptr, Rect{0, 0, 1, 1}, c, f.viewProjection, false);
  };
}

TEST(GraphicsPassesTest, APassAddedToOneRuntimeNeverRunsInTheNext) {
  int runs = 0;
  // On the heap: g++ 12 at -O3 takes an optional's string for uninitialised and fails the
  // release build.
  auto w = std::make_unique<DisplayedRuntime>();
  if (!w->gl) TORVANE_NO_GL(w->why);
  Graphics::current().AddPass(1500, Fill({1, 0, 0, 1}, runs));
  ASSERT_TRUE(Graphics::current().RenderFrame());
  EXPECT_EQ(runs, 1);
  EXPECT_TRUE(Near(Graphics::current().ReadPixel(kW / 2, kH / 2), {1, 0, 0, 1}));
  w.reset();

  w = std::make_unique<DisplayedRuntime>();
  ASSERT_TRUE(w->gl) << w->why;
  ASSERT_TRUE(Graphics::current().RenderFrame());
  EXPECT_EQ(runs, 1) << "the first runtime's pass ran in the second";
  EXPECT_TRUE(Near(Graphics::current().ReadPixel(kW / 2, kH / 2), {0, 0, 0, 1}));
}

TEST(GraphicsPassesTest, PassesRunByOrderAndChangesMadeDuringAFrameWaitForTheNext) {
  DisplayedRuntime w;
  if (!w.gl) TORVANE_NO_GL(w.why);
  Graphics& g = Graphics::current();
  int blue_runs = 0, green_runs = 0, red_runs = 0;
  // Added first but ordered last: its blue covers the red.
  const Graphics::PassId blue = g.AddPass(1600, Fill({0, 0, 1, 1}, blue_runs));
  Graphics::PassId self = 0;
  Graphics::Pass red = Fill({1, 0, 0, 1}, red_runs);
  self = g.AddPass(1500, [&, red](Graphics& gr, const FrameInfo& f) {
    red(gr, f);
    gr.RemovePass(self);
    gr.AddPass(1700, Fill({0, 1, 0, 1}, green_runs));
  });
  ASSERT_TRUE(g.RenderFrame());
  EXPECT_EQ(red_runs, 1);
  EXPECT_EQ(blue_runs, 1);
  EXPECT_EQ(green_runs, 0) << "added during the frame";
  EXPECT_TRUE(Near(g.ReadPixel(kW / 2, kH / 2), {0, 0, 1, 1}));

  ASSERT_TRUE(g.RenderFrame());
  EXPECT_EQ(red_runs, 1) << "removed itself during the last frame";
  EXPECT_EQ(green_runs, 1);
  EXPECT_TRUE(Near(g.ReadPixel(kW / 2, kH / 2), {0, 1, 0, 1}));

  g.RemovePass(blue);
  ASSERT_TRUE(g.RenderFrame());
  EXPECT_EQ(blue_runs, 2);
}

}  // namespace
