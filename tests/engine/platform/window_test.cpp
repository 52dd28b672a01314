// Window events reach the engine's input (pixels from the bottom left, platform key codes,
// touches with phases) and the pause hooks.

#include <SDL.h>
#include <gtest/gtest.h>

#include "engine/core/runtime.h"
#include "engine/input/input.h"
#include "engine/platform/display.h"
#include "engine/platform/screen.h"
#include "engine/platform/window.h"
#include "tests/common/offscreen_display.h"

using namespace engine;

namespace {

class PauseWatcher : public Behaviour {
 public:
  std::vector<bool> calls;
  void OnApplicationPause(bool paused) override { calls.push_back(paused); }
};

// A plain offscreen window without an OpenGL context: how events become input needs no GL.
struct WindowTest : ::testing::Test {
  void SetUp() override {
    Screen::SetSize(kW, kH);
    std::string why;
    ASSERT_TRUE(Display::Open(torvane_test::OffscreenDisplay(kW, kH, /*gl=*/false), &why))
        << "no offscreen window: " << why;
    InstallInputPhase(rt);
  }
  void Send(SDL_Event e) { Window::HandleEvent(rt, e); }
  void Mouse(Uint32 type, int x, int y, Uint8 button = SDL_BUTTON_LEFT) {
    SDL_Event e{};
    e.type = type;
    if (type == SDL_MOUSEMOTION) {
      e.motion.x = x;
      e.motion.y = y;
    } else {
      e.button.x = x;
      e.button.y = y;
      e.button.button = button;
    }
    Send(e);
  }
  void Key(Uint32 type, SDL_Keycode k) {
    SDL_Event e{};
    e.type = type;
    e.key.keysym.sym = k;
    Send(e);
  }
  void Win(Uint8 ev) {
    SDL_Event e{};
    e.type = SDL_WINDOWEVENT;
    e.window.event = ev;
    Send(e);
  }
  static constexpr int kW = 200, kH = 200;
  Runtime rt;
};

TEST_F(WindowTest, PointerButtonsAndKeysArriveAsEngineInput) {
  Mouse(SDL_MOUSEMOTION, 10, 20);
  Mouse(SDL_MOUSEBUTTONDOWN, 10, 20, SDL_BUTTON_RIGHT);
  Key(SDL_KEYDOWN, SDLK_q);
  rt.Step(0.01f);
  EXPECT_EQ(Input::mousePosition(), (Vector3{10, kH - 20.0f, 0})) << "origin at the bottom left";
  EXPECT_TRUE(Input::GetMouseButtonDown(1));
  EXPECT_FALSE(Input::GetMouseButton(0));
  EXPECT_TRUE(Input::GetKeyDown(KeyCode::Q));
  EXPECT_EQ(static_cast<int>(KeyCode::Q), 113);
  Mouse(SDL_MOUSEBUTTONUP, 30, 40, SDL_BUTTON_RIGHT);
  Key(SDL_KEYUP, SDLK_q);
  rt.Step(0.01f);
  EXPECT_TRUE(Input::GetMouseButtonUp(1));
  EXPECT_TRUE(Input::GetKeyUp(KeyCode::Q));
  EXPECT_EQ(Input::mousePosition(), (Vector3{30, kH - 40.0f, 0}));
  EXPECT_EQ(KeyFromSdl(SDLK_p), KeyCode::P);
  EXPECT_EQ(KeyFromSdl(SDLK_r), KeyCode::R);
  EXPECT_EQ(KeyFromSdl(SDLK_F1), KeyCode::None);
}

TEST_F(WindowTest, F11SwitchesFullScreenOnAndOff) {
  Key(SDL_KEYDOWN, SDLK_F11);
  Key(SDL_KEYUP, SDLK_F11);
  if (!Display::fullscreen()) GTEST_SKIP() << "this video driver has no full screen";
  SDL_Event held{};
  held.type = SDL_KEYDOWN;
  held.key.keysym.sym = SDLK_F11;
  held.key.repeat = 1;
  Send(held);
  EXPECT_TRUE(Display::fullscreen()) << "a held key's repeats do not switch back";
  Key(SDL_KEYDOWN, SDLK_F11);
  EXPECT_FALSE(Display::fullscreen());
}

TEST_F(WindowTest, FocusLossAndMinimisingPauseUntilBothAreOver) {
  auto& w = CreateObject("Watcher").AddComponent<PauseWatcher>();
  Win(SDL_WINDOWEVENT_FOCUS_LOST);
  Win(SDL_WINDOWEVENT_MINIMIZED);
  Win(SDL_WINDOWEVENT_FOCUS_GAINED);
  EXPECT_TRUE(rt.paused()) << "still minimised";
  Win(SDL_WINDOWEVENT_RESTORED);
  EXPECT_FALSE(rt.paused());
  EXPECT_EQ(w.calls, (std::vector<bool>{true, false}));
  Win(SDL_WINDOWEVENT_CLOSE);
  EXPECT_TRUE(Window::quitRequested());
}

TEST_F(WindowTest, TouchesCarryPhasesAcrossFrames) {
  auto finger = [&](Uint32 type, float x, float y) {
    SDL_Event e{};
    e.type = type;
    e.tfinger.fingerId = 77;
    e.tfinger.x = x;
    e.tfinger.y = y;
    Send(e);
  };
  finger(SDL_FINGERDOWN, 0.5f, 0.25f);
  rt.Step(0.01f);
  ASSERT_EQ(Input::touchCount(), 1);
  EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Began);
  EXPECT_EQ(Input::GetTouch(0).fingerId, 0);
  EXPECT_EQ(Input::GetTouch(0).position, (Vector2{100, 150}));
  Window::PumpEvents(rt);
  rt.Step(0.01f);
  EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Stationary);
  finger(SDL_FINGERMOTION, 0.6f, 0.25f);
  rt.Step(0.01f);
  EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Moved);
  EXPECT_NEAR(Input::GetTouch(0).deltaPosition.x, 20, 1e-3f);
  Window::PumpEvents(rt);
  finger(SDL_FINGERUP, 0.6f, 0.25f);
  rt.Step(0.01f);
  EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Ended);
  Window::PumpEvents(rt);
  rt.Step(0.01f);
  EXPECT_EQ(Input::touchCount(), 0);
}

}  // namespace
