/*
 * Opens and closes an SDL window with an optional OpenGL context, with the state kept per runtime.
 * Open closes this runtime's earlier window, then notes the context that was current, so that
 * closing can make it current again. Each finished context gets a new generation number, by which
 * the owners of GPU objects can tell whether theirs still exist. On closing, the listeners run
 * before the context is deleted.
 */
#include "engine/platform/display.h"

#include <epoxy/gl.h>
// SDL's GL header comes after epoxy's.
#include <SDL.h>

#include <vector>

#include "engine/core/log.h"
#include "engine/core/runtime.h"

namespace engine {

namespace {

// The window of one runtime: it is closed when the runtime ends, and a new runtime starts with
// none.
struct DisplayState : Service {
  SDL_Window* window = nullptr;
  SDL_GLContext context = nullptr;
  // The context that was current when this one was made (another runtime's), made current again
  // when this one closes.
  SDL_Window* outer_window = nullptr;
  SDL_GLContext outer_context = nullptr;
  // Stays 0 for a window opened without gl.
  int generation = 0;
  bool visible = false;
  bool fullscreen = false;
  std::vector<std::function<void()>> close_listeners;  // for this context alone
  ~DisplayState() override;
};

// Process-wide, and never reused: an object made for one runtime's context is never taken for
// one of a later context.
int NextGeneration() {
  // Starts at 1 because 0 stands for no context.
  static int next = 1;
  return next++;
}

DisplayState& S() {
  return Runtime::State<DisplayState>();
}

void CloseDisplay(DisplayState& s) {
  // Taken out of the state first, so a listener that registers another one does not disturb the
  // loop below.
  auto listeners = std::move(s.close_listeners);
  s.close_listeners.clear();
  // Listeners free GPU objects, so without a context they are dropped unrun.
  if (s.context)
    for (auto& fn : listeners) fn();
  if (s.context) SDL_GL_DeleteContext(s.context);
  if (s.window) SDL_DestroyWindow(s.window);
  if (s.outer_context) SDL_GL_MakeCurrent(s.outer_window, s.outer_context);
  // SDL counts its subsystem users; this balances the SDL_InitSubSystem of the Open that made the
  // window, and so comes last and only with a window.
  if (s.window) SDL_QuitSubSystem(SDL_INIT_VIDEO);
  s.context = nullptr;
  s.window = nullptr;
  s.outer_window = nullptr;
  s.outer_context = nullptr;
  s.generation = 0;
}

DisplayState::~DisplayState() {
  CloseDisplay(*this);
}

}  // namespace

bool Display::Open(const Options& o, std::string* error) {
  DisplayState& s = S();
  if (s.window) CloseDisplay(s);
  // Callers build the message before this runs, so the SDL calls below cannot replace the error it
  // quotes. Handles not made yet are null and are skipped.
  auto fail = [&](const std::string& why) {
    if (error) *error = why;
    if (s.context) SDL_GL_DeleteContext(s.context);
    if (s.window) SDL_DestroyWindow(s.window);
    if (s.outer_context) SDL_GL_MakeCurrent(s.outer_window, s.outer_context);
    s.context = nullptr;
    s.window = nullptr;
    s.outer_window = nullptr;
    s.outer_context = nullptr;
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    return false;
  };
  // Each opening asks afresh: an earlier offscreen one must not stick to a later window.
  SDL_SetHint(SDL_HINT_VIDEODRIVER, o.offscreen ? "offscreen" : nullptr);
  if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0)
    return fail(std::string("no video driver: ") + SDL_GetError());
  // SDL chooses the window's pixel format from these attributes, so they must be set before
  // SDL_CreateWindow.
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
  SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
  SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
  // With high DPI allowed, the drawable can have more pixels than the window has units;
  // DrawableSize gives the pixels.
  Uint32 flags = (o.gl ? SDL_WINDOW_OPENGL : 0) | SDL_WINDOW_ALLOW_HIGHDPI;
  flags |= o.visible ? SDL_WINDOW_SHOWN : SDL_WINDOW_HIDDEN;
  if (o.resizable) flags |= SDL_WINDOW_RESIZABLE;
  s.window = SDL_CreateWindow(o.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                              o.width, o.height, flags);
  if (!s.window) return fail(std::string("cannot open a window: ") + SDL_GetError());
  // Without a context IsOpen stays false, although window() is set.
  if (!o.gl) {
    s.visible = o.visible;
    s.fullscreen = false;
    return true;
  }
  // Must be read before SDL_GL_CreateContext, which makes the new context current.
  s.outer_window = SDL_GL_GetCurrentWindow();
  s.outer_context = SDL_GL_GetCurrentContext();
  s.context = SDL_GL_CreateContext(s.window);
  if (!s.context) return fail(std::string("cannot make an OpenGL 3.3 context: ") + SDL_GetError());
  if (SDL_GL_MakeCurrent(s.window, s.context) != 0)
    return fail(std::string("cannot use the OpenGL context: ") + SDL_GetError());
  // Needs the context to be current. epoxy gives 10 * major + minor, so 33 is version 3.3.
  if (epoxy_gl_version() < 33) return fail("OpenGL 3.3 is not available");
  // A visible window waits for the display's refresh; a hidden one is never presented and has
  // nothing to wait for.
  SDL_GL_SetSwapInterval(o.visible ? 1 : 0);
  s.visible = o.visible;
  s.fullscreen = false;
  s.generation = NextGeneration();
  return true;
}

void Display::AddCloseListener(std::function<void()> fn) {
  S().close_listeners.push_back(std::move(fn));
}

void Display::Close() {
  CloseDisplay(S());
}

bool Display::IsOpen() {
  return S().context != nullptr;
}

bool Display::visible() {
  return S().visible;
}

SDL_Window* Display::window() {
  return S().window;
}

int Display::ContextGeneration() {
  return S().generation;
}

void Display::DrawableSize(int& w, int& h) {
  // Without a window both stay 0, which callers can test for.
  w = h = 0;
  if (S().window) SDL_GL_GetDrawableSize(S().window, &w, &h);
}

void Display::Present() {
  if (S().window && S().visible) SDL_GL_SwapWindow(S().window);
}

void Display::SetFullscreen(bool on) {
  if (!S().window) return;
  // The flag follows only a switch that succeeded, so the next toggle starts from the real state.
  if (SDL_SetWindowFullscreen(S().window, on ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0) == 0)
    S().fullscreen = on;
  else
    Log::Warning(std::string("cannot switch full screen: ") + SDL_GetError());
}

bool Display::fullscreen() {
  return S().fullscreen;
}

std::string Display::Description() {
  if (!IsOpen()) return "no context";
  auto str = [](GLenum e) {
    // glGetString gives null on an error, and a std::string cannot be made from null.
    const auto* s = reinterpret_cast<const char*>(glGetString(e));
    return std::string(s ? s : "?");
  };
  return str(GL_RENDERER) + " / " + str(GL_VERSION);
}

}  // namespace engine
