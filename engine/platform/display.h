#pragma once
// The window and its OpenGL 3.3 core context. Without a display, SDL's offscreen driver (EGL)
// gives a hidden window whose context renders just the same, for screenshots and tests.
// Each runtime has its own: the window closes when its runtime ends, and a new runtime starts
// with none (one opened while no runtime exists goes to the next runtime made).

#include <functional>
#include <string>

struct SDL_Window;

namespace engine {

class Display {
 public:
  struct Options {
    int width = 1080;
    int height = 1920;
    std::string title = "Torvane";
    bool visible = true;  // false: a hidden window, for offscreen rendering
    bool resizable = true;
    bool offscreen = false;  // ask for SDL's offscreen video driver
    bool gl = true;          // false: a plain window with no context (for its events alone)
  };
  // Opens the window and makes its context current. False (with the reason in *error) when no
  // context can be made (or, without gl, no window).
  static bool Open(const Options& options, std::string* error = nullptr);
  // Closes the window; the context that was current when it opened (an outer runtime's) is
  // current again.
  static void Close();
  // Runs once, just before the current context is destroyed, while it is still current (to free
  // the GPU objects made for it). A new context starts with no listeners.
  static void AddCloseListener(std::function<void()> fn);
  static bool IsOpen();
  static bool visible();
  static SDL_Window* window();
  // Changes with every new context and is never reused, in any runtime; 0 while none is open.
  // GPU objects of an older one are gone.
  static int ContextGeneration();
  // The drawable size of the window in pixels.
  static void DrawableSize(int& width, int& height);
  static void Present();
  static void SetFullscreen(bool on);
  static bool fullscreen();
  // "GL renderer / version", for logs.
  static std::string Description();
};

}  // namespace engine
