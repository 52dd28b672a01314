/*
 * Turns SDL events into engine input, pause state and screen size. PumpEvents first ages last
 * frame's touches, then gives each waiting event to HandleEvent, which updates the runtime's
 * WindowState and forwards pointer, key and touch data to InputFeed. Positions pass through
 * ToScreen, which undoes the letterbox of the drawn frame. Touches are published as a whole list,
 * in which an ended touch stays until the next pump.
 */
#include "engine/platform/window.h"

#include <SDL.h>

#include <algorithm>
#include <map>
#include <vector>

#include "engine/core/runtime.h"
#include "engine/platform/display.h"
#include "engine/platform/screen.h"

namespace engine {

namespace {

// What the window has told one runtime.
struct WindowState : Service {
  bool quit = false;
  bool focus_lost = false, minimised = false;
  bool follow = false;
  std::map<SDL_FingerID, Touch> touches;
  // Small engine numbers for SDL's finger ids; a number is free again once its ended touch is
  // erased.
  std::map<SDL_FingerID, int> finger_ids;
};

WindowState& S() {
  return Runtime::State<WindowState>();
}

// A window point (in window units, origin top left) as a screen pixel (origin bottom left),
// through the letterbox the renderer fits the frame into.
Vector2 ToScreen(float wx, float wy) {
  SDL_Window* w = Display::window();
  int ww = 1, wh = 1, dw = 1, dh = 1;
  if (w) {
    SDL_GetWindowSize(w, &ww, &wh);
    Display::DrawableSize(dw, dh);
  }
  // Window units to drawable pixels, which differ on high-DPI displays.
  const float px = wx * dw / std::max(1, ww), py = wy * dh / std::max(1, wh);
  const float sw = static_cast<float>(Screen::width()), sh = static_cast<float>(Screen::height());
  // The same fit as in Graphics::RenderFrame, so both must change together. A 1080 x 1920 screen
  // in a 2160 x 1920 drawable gives s = min(2, 1) = 1 and bx = 540, so drawable x 540 is screen x
  // 0. Points on the bars come out beyond the screen's edges and are not clamped.
  const float s = std::min(dw / sw, dh / sh);
  const float bx = (dw - sw * s) / 2, by = (dh - sh * s) / 2;
  return {(px - bx) / s, sh - (py - by) / s};
}

void UpdatePause(Runtime& rt) {
  // Either reason alone keeps the runtime paused, so regaining focus while minimised does not
  // resume it.
  const bool want = S().focus_lost || S().minimised;
  if (want != rt.paused()) rt.SetPaused(want);
}

void PublishTouches() {
  std::vector<Touch> list;
  for (auto& [id, t] : S().touches) list.push_back(t);
  // The map is ordered by SDL's ids, so the list is sorted again by the engine's finger numbers.
  std::sort(list.begin(), list.end(),
            [](const Touch& a, const Touch& b) { return a.fingerId < b.fingerId; });
  InputFeed::SetTouches(std::move(list));
}

}  // namespace

KeyCode KeyFromSdl(int k) {
  // SDL's codes for letters and digits are their ASCII values; the cast relies on KeyCode using
  // the same ones.
  if (k >= SDLK_a && k <= SDLK_z) return static_cast<KeyCode>(k);  // lower-case ASCII
  if (k >= SDLK_0 && k <= SDLK_9) return static_cast<KeyCode>(k);
  switch (k) {
    case SDLK_SPACE:
      return KeyCode::Space;
    case SDLK_ESCAPE:
      return KeyCode::Escape;
    case SDLK_RETURN:
      return KeyCode::Return;
    case SDLK_F2:
      return KeyCode::F2;
    case SDLK_F11:
      return KeyCode::F11;
    default:
      return KeyCode::None;
  }
}

bool Window::quitRequested() {
  return S().quit;
}

void Window::set_screenFollowsWindow(bool on) {
  S().follow = on;
  // Takes over the current size at once instead of waiting for the next resize.
  if (on) SyncScreenSize();
}

void Window::SyncScreenSize() {
  int dw = 0, dh = 0;
  Display::DrawableSize(dw, dh);
  // With no drawable the size is 0, and the screen keeps its old one.
  if (dw > 0 && dh > 0) Screen::SetSize(dw, dh);
}

bool Window::PumpEvents(Runtime& rt) {
  // Touches that began or moved last frame rest now; ended ones are gone.
  bool changed = false;
  // Ageing comes before polling, so a touch that begins in this pump is still Began when the frame
  // reads it, and an ended one has been seen for a frame. erase returns the next entry, so only
  // the other path advances.
  for (auto it = S().touches.begin(); it != S().touches.end();) {
    Touch& t = it->second;
    if (t.phase == TouchPhase::Ended || t.phase == TouchPhase::Canceled) {
      S().finger_ids.erase(it->first);
      it = S().touches.erase(it);
      changed = true;
      continue;
    }
    if (t.phase != TouchPhase::Stationary) {
      t.phase = TouchPhase::Stationary;
      t.deltaPosition = {0, 0};
      changed = true;
    }
    ++it;
  }
  SDL_Event e;
  while (SDL_PollEvent(&e)) HandleEvent(rt, e);
  // Finger events publish for themselves; this covers a pump in which touches only aged.
  if (changed) PublishTouches();
  return !S().quit;
}

void Window::HandleEvent(Runtime& rt, const SDL_Event& e) {
  switch (e.type) {
    case SDL_QUIT:
      S().quit = true;
      break;
    case SDL_WINDOWEVENT:
      switch (e.window.event) {
        case SDL_WINDOWEVENT_SIZE_CHANGED:
          if (S().follow) SyncScreenSize();
          break;
        case SDL_WINDOWEVENT_FOCUS_LOST:
          S().focus_lost = true;
          break;
        case SDL_WINDOWEVENT_FOCUS_GAINED:
          S().focus_lost = false;
          break;
        case SDL_WINDOWEVENT_MINIMIZED:
          S().minimised = true;
          break;
        case SDL_WINDOWEVENT_RESTORED:
        case SDL_WINDOWEVENT_MAXIMIZED:
          S().minimised = false;
          break;
        case SDL_WINDOWEVENT_CLOSE:
          S().quit = true;
          break;
        default:
          break;
      }
      UpdatePause(rt);
      break;
    case SDL_KEYDOWN:
    case SDL_KEYUP: {
      const bool down = e.type == SDL_KEYDOWN;
      // Key repeats are left out, or holding F11 would keep flipping the mode. The key still goes
      // on to InputFeed below.
      if (down && !e.key.repeat && e.key.keysym.sym == SDLK_F11)
        Display::SetFullscreen(!Display::fullscreen());
      const KeyCode k = KeyFromSdl(e.key.keysym.sym);
      if (k != KeyCode::None && !e.key.repeat) InputFeed::SetKey(k, down);
      break;
    }
    case SDL_MOUSEMOTION:
      InputFeed::MoveMouse(
          ToScreen(static_cast<float>(e.motion.x), static_cast<float>(e.motion.y)));
      break;
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP: {
      // The pointer moves first, so the button changes at the place of the click.
      InputFeed::MoveMouse(
          ToScreen(static_cast<float>(e.button.x), static_cast<float>(e.button.y)));
      const int b = e.button.button == SDL_BUTTON_LEFT     ? 0
                    : e.button.button == SDL_BUTTON_RIGHT  ? 1
                    : e.button.button == SDL_BUTTON_MIDDLE ? 2
                                                           : -1;
      if (b >= 0) InputFeed::SetMouseButton(b, e.type == SDL_MOUSEBUTTONDOWN);
      break;
    }
    case SDL_FINGERDOWN:
    case SDL_FINGERMOTION:
    case SDL_FINGERUP: {
      // Finger positions are normalised over the window.
      int ww = 1, wh = 1;
      if (Display::window()) SDL_GetWindowSize(Display::window(), &ww, &wh);
      // Back to window units, which ToScreen expects: 0.5 in a window 800 wide is 400.
      const Vector2 p = ToScreen(e.tfinger.x * ww, e.tfinger.y * wh);
      auto& ids = S().finger_ids;
      if (!ids.count(e.tfinger.fingerId)) {
        // The lowest number no finger on the screen uses.
        int n = 0;
        // With 0 and 2 in use, 0 is taken, n becomes 1, and the break leaves it there before ++n
        // runs.
        for (bool taken = true; taken; ++n) {
          taken = false;
          for (const auto& [sdl, id] : ids) taken = taken || id == n;
          if (!taken) break;
        }
        ids[e.tfinger.fingerId] = n;
      }
      Touch& t = S().touches[e.tfinger.fingerId];
      const Vector2 before = t.position;
      t.fingerId = ids[e.tfinger.fingerId];
      t.position = p;
      if (e.type == SDL_FINGERDOWN) {
        t.phase = TouchPhase::Began;
        t.deltaPosition = {0, 0};
      } else if (e.type == SDL_FINGERMOTION) {
        // A touch that began this frame stays Began even when it moves, so its start is not
        // missed; the delta sums all motion since the last pump.
        if (t.phase != TouchPhase::Began) t.phase = TouchPhase::Moved;
        t.deltaPosition += p - before;
      } else {
        t.phase = TouchPhase::Ended;
      }
      PublishTouches();
      break;
    }
    default:
      break;
  }
}

}  // namespace engine
