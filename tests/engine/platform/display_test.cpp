// The window and its GL context belong to a runtime: a new runtime starts with none, the end of
// a runtime closes its own, and context generations are never reused.

#include <SDL.h>
#include <gtest/gtest.h>

#include <memory>
#include <set>
#include <string>

#include "engine/core/runtime.h"
#include "engine/platform/display.h"
#include "engine/platform/window.h"
#include "tests/common/gl.h"
#include "tests/common/offscreen_display.h"

using namespace engine;

namespace {

int g_closes = 0;

// Opens a window whose context's closing is counted.
bool OpenOffscreen(std::string& why) {
  if (!Display::Open(torvane_test::OffscreenDisplay(64, 64), &why)) return false;
  Display::AddCloseListener([] { ++g_closes; });
  return true;
}

TEST(DisplayTest, EachRuntimeHasItsOwnWindowAndItsEndClosesIt) {
  std::set<int> generations;
  auto outer = std::make_unique<Runtime>();
  std::string why;
  if (!OpenOffscreen(why)) TORVANE_NO_GL(why);
  const int outer_gen = Display::ContextGeneration();
  SDL_Window* const outer_window = Display::window();
  generations.insert(outer_gen);
  SDL_Event quit{};
  quit.type = SDL_QUIT;
  Window::HandleEvent(*outer, quit);
  ASSERT_TRUE(Window::quitRequested());
  const int closes_before_inner = g_closes;
  {
    Runtime inner;
    EXPECT_FALSE(Display::IsOpen()) << "a new runtime starts without a window";
    EXPECT_EQ(Display::window(), nullptr);
    EXPECT_EQ(Display::ContextGeneration(), 0);
    EXPECT_FALSE(Window::quitRequested()) << "nor what the other's window was told";
    ASSERT_TRUE(OpenOffscreen(why)) << why;
    EXPECT_TRUE(generations.insert(Display::ContextGeneration()).second);
    EXPECT_EQ(SDL_GL_GetCurrentWindow(), Display::window());
    const int closes = g_closes;
    // Reopening in the same runtime makes a new context too; the listeners of the old one ran
    // once, and only they.
    ASSERT_TRUE(OpenOffscreen(why)) << why;
    EXPECT_EQ(g_closes, closes + 1);
    EXPECT_TRUE(generations.insert(Display::ContextGeneration()).second);
  }
  EXPECT_EQ(g_closes, closes_before_inner + 2) << "the inner runtime's end closed its context";
  EXPECT_TRUE(Display::IsOpen()) << "the inner runtime's end leaves the outer window";
  EXPECT_EQ(Display::window(), outer_window);
  EXPECT_EQ(Display::ContextGeneration(), outer_gen);
  EXPECT_EQ(SDL_GL_GetCurrentWindow(), outer_window) << "its context is current again";
  EXPECT_TRUE(Window::quitRequested());

  const int closes = g_closes;
  outer.reset();
  EXPECT_EQ(g_closes, closes + 1) << "the runtime's end closes its context";
  Runtime next;
  EXPECT_FALSE(Display::IsOpen());
  ASSERT_TRUE(OpenOffscreen(why)) << why;
  EXPECT_TRUE(generations.insert(Display::ContextGeneration()).second)
      << "a later runtime's context never shares a generation with an earlier one's";
}

// A window opened before any runtime exists is the next runtime's, and ends with it.
TEST(DisplayTest, AWindowOpenedAheadOfARuntimeIsTheNextRuntimes) {
  std::string why;
  if (!OpenOffscreen(why)) TORVANE_NO_GL(why);
  const int gen = Display::ContextGeneration();
  {
    Runtime rt;
    EXPECT_TRUE(Display::IsOpen());
    EXPECT_EQ(Display::ContextGeneration(), gen);
  }
  EXPECT_FALSE(Display::IsOpen());
  Runtime after;
  EXPECT_FALSE(Display::IsOpen());
}

}  // namespace
