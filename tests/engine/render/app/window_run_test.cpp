// The game executable's window path under SDL's offscreen driver: frames run and the screenshot
// shows the scene.

#include <gtest/gtest.h>
#include <stb_image.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <string>

namespace {

TEST(WindowRunTest, SixtyFramesOffscreenWriteTheScreenshot) {
  const auto out = std::filesystem::temp_directory_path() / "torvane_window_run.png";
  std::filesystem::remove(out);
  const std::string cmd = std::string("SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy ") +
                          TORVANE_BIN +
                          " --content " TORVANE_SOURCE_DIR
                          "/tests/engine/render/fixtures --scene Showcase --screen 270x480"
                          " --frames 60 --screenshot " +
                          out.string() + " 2>&1";
  const int status = std::system(cmd.c_str());
  if (WEXITSTATUS(status) == 1 && !std::filesystem::exists(out))
    GTEST_SKIP() << "no OpenGL context for the window run";
  ASSERT_EQ(WEXITSTATUS(status), 0);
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
  std::filesystem::remove(out);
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
