// The game executable's window path under SDL's offscreen driver: frames run and the screenshot
// shows the scene.

#include <gtest/gtest.h>
#include <stb_image.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "tests/app/run_command.h"
#include "tests/common/gl.h"
#include "tests/common/scratch_dir.h"

namespace {

TEST(WindowRunTest, SixtyFramesOffscreenWriteTheScreenshot) {
  const torvane_test::ScratchDir dir;
  const std::filesystem::path out = dir / "window_run.png";
  const std::string cmd = std::string("SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy ") +
                          TORVANE_BIN +
                          " --content " TORVANE_SOURCE_DIR
                          "/tests/engine/render/fixtures --scene Showcase --screen 270x480"
                          " --frames 60 --screenshot " +
                          out.string() + " 2>&1";
  const auto r = torvane_test::RunCommand(cmd);
  // Exit 1 is also a screenshot that could not be written, which is a fault, not a missing GL.
  if (r.status == 1 && r.out.find("cannot write the screenshot") == std::string::npos)
    TORVANE_NO_GL(r.out);
  ASSERT_EQ(r.status, 0) << r.out;
  int w = 0, h = 0, n = 0;
  stbi_uc* px = stbi_load(out.string().c_str(), &w, &h, &n, 4);
  ASSERT_TRUE(px);
  EXPECT_EQ(w, 270);
  EXPECT_EQ(h, 480);
  // The orange button near the bottom centre (120 units up on a 1920-unit-high canvas).
  const stbi_uc* b = px + ((h - 1 - 40) * w + w / 2) * 4;
  EXPECT_GT(b[0], 200);
  EXPECT_GT(b[1], 100);
  EXPECT_LT(b[2], 80);
  stbi_image_free(px);
}

TEST(WindowRunTest, WithoutAnyVideoDriverTheRunFailsWithOneLine) {
  const std::string cmd = std::string("SDL_VIDEODRIVER=no_such_driver ") + TORVANE_BIN +
                          " --content " TORVANE_SOURCE_DIR
                          "/tests/engine/render/fixtures --scene Showcase --frames 2 2>&1";
  FILE* p = popen(cmd.c_str(), "r");
  ASSERT_TRUE(p);
  std::string text;
  char buf[256];
  while (fgets(buf, sizeof buf, p)) text += buf;
  const int status = pclose(p);
  EXPECT_EQ(WEXITSTATUS(status), 1);
  EXPECT_NE(text.find("--headless"), std::string::npos) << text;
  EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), 1) << text;
}

}  // namespace
