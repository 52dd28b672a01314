// A font library that cannot be loaded is a missing device: one warning naming it, then the game
// runs without text, as when the font library fails to start. Nothing in this binary opens the
// font library before pointing it at a soname that is not there.

#include <gtest/gtest.h>

#include <dlfcn.h>

#include <algorithm>

#include "engine/core/log.h"
#include "engine/ui/detail/ttf_library.h"
#include "engine/ui/font.h"

using namespace engine;

namespace {

long Warnings(const LogCapture& log) {
  return std::count_if(log.entries().begin(), log.entries().end(),
                       [](const LogEntry& e) { return e.level == LogLevel::Warning; });
}

// The program does not link the font library: it is loaded when text is first drawn.
TEST(MissingFontLibraryTest, TheProgramStartsWithoutTheFontLibrary) {
  void* h = dlopen("libSDL2_ttf-2.0.so.0", RTLD_NOW | RTLD_NOLOAD);
  EXPECT_EQ(h, nullptr);
  if (h) dlclose(h);
}

TEST(MissingFontLibraryTest, WithoutTheFontLibraryTextIsNotDrawnAndThatIsSaidOnce) {
  auto& ttf = ui::detail::TtfLibrary();
  ASSERT_FALSE(ttf.IsOpen());
  ttf.Redirect("libtorvane-missing-ttf.so.0");
  LogCapture log;
  {
    Font font(TORVANE_SOURCE_DIR "/content/Resources/Fonts/DejaVuSans.ttf");
    EXPECT_EQ(font.Render("Stage 1", 24, 0), nullptr);
    EXPECT_EQ(font.Render("Stage 1", 40, 300), nullptr);
  }
  EXPECT_EQ(Warnings(log), 1);
  EXPECT_TRUE(log.Contains("text cannot be drawn: libtorvane-missing-ttf.so.0"));
  EXPECT_FALSE(ttf.IsOpen());
}

}  // namespace
