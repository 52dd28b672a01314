#include "app/torvane/window_loop.h"

#include <SDL.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <thread>

#include "app/stop_signal.h"
#include "engine/audio/audio_device.h"
#include "engine/audio/audio_source.h"
#include "engine/core/quiet_stderr.h"
#include "engine/core/runtime.h"
#include "engine/platform/display.h"
#include "engine/platform/screen.h"
#include "engine/platform/window.h"
#include "engine/render/graphics.h"
#include "game/capture/user_mouse_recorder.h"

using namespace engine;

namespace torvane::app {

namespace {

int Fail(const std::string& msg, int status) {
  std::fprintf(stderr, "torvane: %s\n", msg.c_str());
  return status;
}

// A window of the screen's aspect that fits the display's usable area.
void FitWindow(int screenW, int screenH, int& w, int& h) {
  w = screenW;
  h = screenH;
  SDL_Rect usable{0, 0, 0, 0};
  if (SDL_GetDisplayUsableBounds(0, &usable) != 0 || usable.w <= 0 || usable.h <= 0) return;
  const float s = std::min({1.0f, 0.9f * usable.w / screenW, 0.9f * usable.h / screenH});
  w = std::max(1, static_cast<int>(screenW * s));
  h = std::max(1, static_cast<int>(screenH * s));
}

// In authoring the title says whether the recorder is recording or playing back; the title is
// never part of a picture of the game.
void ShowRecorderState(std::string& shown) {
  if (!Application::isEditor()) return;
  std::string title = "Torvane (authoring)";
  if (auto* r = FindFirstObjectByType<UserMouseRecorder>(); r && r->recorder()) {
    if (r->recorder()->IsRecording())
      title += " - recording (Q stops)";
    else if (r->recorder()->IsSimulating())
      title += " - playing (P stops)";
  }
  if (title == shown) return;
  shown = title;
  if (SDL_Window* w = Display::window()) SDL_SetWindowTitle(w, title.c_str());
}

// A driver that shows windows to someone.
bool RealDisplay() {
  const char* d = SDL_GetCurrentVideoDriver();
  return d && std::strcmp(d, "offscreen") != 0 && std::strcmp(d, "dummy") != 0;
}

bool Offscreen() {
  const char* d = SDL_GetCurrentVideoDriver();
  return d && std::strcmp(d, "offscreen") == 0;
}

}  // namespace

int RunWindow(Runtime& rt, const Options& opt) {
  // Video first, so the window can be sized for the display.
  const char* asked = SDL_getenv("SDL_VIDEODRIVER");
  bool videoUp;
  {
    QuietStderr quiet;  // the probing of display servers that are not there
    videoUp = SDL_InitSubSystem(SDL_INIT_VIDEO) == 0;
  }
  if (!videoUp)
    return Fail(std::string("cannot open a window (") + SDL_GetError() +
                    "); use --headless, or SDL_VIDEODRIVER=offscreen for pictures",
                1);
  // Without a display SDL falls back to a window nobody sees; run that only when asked for.
  if (!(asked && *asked) && !RealDisplay()) {
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    return Fail(
        "no display to open a window on; run with --headless (or with "
        "SDL_VIDEODRIVER=offscreen for an invisible window)",
        1);
  }
  Display::Options d;
  d.title = "Torvane";
  FitWindow(Screen::width(), Screen::height(), d.width, d.height);
  std::string why;
  const bool opened = Display::Open(d, &why);
  SDL_QuitSubSystem(SDL_INIT_VIDEO);  // Display holds its own reference
  if (!opened) return Fail(why + "; use --headless to run without a window", 1);
  // The game draws at the window's pixel size, except offscreen, where the requested screen
  // size stands (the offscreen window is exactly that big anyway).
  Window::set_screenFollowsWindow(!Offscreen());
  audio::SetOutputWanted(true);
  // Music started while the scene loaded is heard from the first frame.
  rt.GetService<audio::AudioService>().ResyncAll();
  Graphics::current().set_autoRender(true);

  const bool pace = !Offscreen();
  auto last = std::chrono::steady_clock::now();
  int status = 0;
  std::string title;
  for (int frame = 0; opt.frames < 0 || frame < opt.frames; ++frame) {
    if (!Window::PumpEvents(rt) || StopSignal()) break;
    const auto now = std::chrono::steady_clock::now();
    float dt = opt.fixed_dt;
    if (!opt.fixed_dt_set) {
      dt = std::chrono::duration<float>(now - last).count();
      dt = std::clamp(dt, 1e-4f, 0.1f);  // a long stall is not a leap in game time
      if (frame == 0) dt = opt.fixed_dt;
    }
    last = now;
    rt.Step(dt);
    ShowRecorderState(title);
    if (std::string err = rt.TakeLoadError(); !err.empty()) {
      status = Fail(err, 2);
      break;
    }
    if (pace) {
      // Hold the target frame rate when the swap does not (no vertical sync).
      const int fps = Application::targetFrameRate() > 0 ? Application::targetFrameRate() : 60;
      const auto next = now + std::chrono::microseconds(1000000 / fps);
      if (std::chrono::steady_clock::now() < next) std::this_thread::sleep_until(next);
    }
  }
  if (status == 0 && !opt.screenshot.empty()) {
    std::string err;
    if (!Graphics::current().SaveScreenshot(opt.screenshot, &err))
      status = Fail("cannot write the screenshot " + opt.screenshot + ": " + err, 2);
  }
  Graphics::current().set_autoRender(false);
  Window::set_screenFollowsWindow(false);
  audio::SetOutputWanted(false);
  Display::Close();
  return status;
}

int WriteScreenshot(Runtime& rt, const std::string& file) {
  (void)rt;
  Display::Options d;
  d.width = Screen::width();
  d.height = Screen::height();
  d.visible = false;
  d.offscreen = true;
  std::string why;
  if (!Display::Open(d, &why)) return Fail("cannot render the screenshot: " + why, 1);
  if (!Graphics::current().RenderFrame()) {
    Display::Close();
    return Fail("cannot render the screenshot", 1);
  }
  std::string err;
  const bool ok = Graphics::current().SaveScreenshot(file, &err);
  Display::Close();
  if (!ok) return Fail("cannot write the screenshot " + file + ": " + err, 2);
  return 0;
}

}  // namespace torvane::app
