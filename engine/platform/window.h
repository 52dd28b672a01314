#pragma once
// The window's events into the engine: pointer, buttons, keys and touches go into InputFeed (the
// path scripts use too), focus loss and minimising pause the runtime, F11 switches full screen,
// and a resize changes the screen size. What it has seen (a close request, focus, touches down)
// belongs to the current runtime.

#include "engine/input/input.h"

union SDL_Event;

namespace engine {

class Runtime;

class Window {
 public:
  // Handles every pending event. False once the window was asked to close.
  static bool PumpEvents(Runtime& rt);
  // Handles one event (the pump calls this; tests feed events through it).
  static void HandleEvent(Runtime& rt, const SDL_Event& e);
  static bool quitRequested();

  // Makes the screen the size of the window's drawable area.
  static void SyncScreenSize();
  // Whether a resize changes the screen size (a real window); off keeps the size that was set
  // (offscreen runs render at the requested size).
  static void set_screenFollowsWindow(bool on);
};

// The engine key code of an SDL key; KeyCode::None for keys the engine does not name.
KeyCode KeyFromSdl(int sdlKey);

}  // namespace engine
