#include "engine/platform/display.h"

#include <epoxy/gl.h>
// SDL's GL header comes after epoxy's.
#include <SDL.h>

#include <vector>

#include "engine/core/log.h"

namespace engine {

namespace {
struct State {
  SDL_Window* window = nullptr;
  SDL_GLContext context = nullptr;
  int generation = 0;
  int next_generation = 1;
  bool visible = false;
  bool fullscreen = false;
  std::vector<std::function<void()>> close_listeners;
};
State& S() {
  static State s;
  return s;
}
}  // namespace

bool Display::Open(const Options& o, std::string* error) {
  if (S().window) Close();
  auto fail = [&](const std::string& why) {
    if (error) *error = why;
    if (S().context) SDL_GL_DeleteContext(S().context);
    if (S().window) SDL_DestroyWindow(S().window);
    S().context = nullptr;
    S().window = nullptr;
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    return false;
  };
  // Each opening asks afresh: an earlier offscreen one must not stick to a later window.
  SDL_SetHint(SDL_HINT_VIDEODRIVER, o.offscreen ? "offscreen" : nullptr);
  if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0)
    return fail(std::string("no video driver: ") + SDL_GetError());
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
  SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
  SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
  Uint32 flags = (o.gl ? SDL_WINDOW_OPENGL : 0) | SDL_WINDOW_ALLOW_HIGHDPI;
  flags |= o.visible ? SDL_WINDOW_SHOWN : SDL_WINDOW_HIDDEN;
  if (o.resizable) flags |= SDL_WINDOW_RESIZABLE;
  S().window = SDL_CreateWindow(o.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                o.width, o.height, flags);
  if (!S().window) return fail(std::string("cannot open a window: ") + SDL_GetError());
  if (!o.gl) {
    S().visible = o.visible;
    S().fullscreen = false;
    return true;
  }
  S().context = SDL_GL_CreateContext(S().window);
  if (!S().context)
    return fail(std::string("cannot make an OpenGL 3.3 context: ") + SDL_GetError());
  if (SDL_GL_MakeCurrent(S().window, S().context) != 0)
    return fail(std::string("cannot use the OpenGL context: ") + SDL_GetError());
  if (epoxy_gl_version() < 33) return fail("OpenGL 3.3 is not available");
  SDL_GL_SetSwapInterval(o.visible ? 1 : 0);
  S().visible = o.visible;
  S().fullscreen = false;
  S().generation = S().next_generation++;
  return true;
}

void Display::AddCloseListener(std::function<void()> fn) {
  S().close_listeners.push_back(std::move(fn));
}

void Display::Close() {
  State& s = S();
  if (s.context)
    for (auto& fn : s.close_listeners) fn();
  if (s.context) SDL_GL_DeleteContext(s.context);
  if (s.window) SDL_DestroyWindow(s.window);
  if (s.window) SDL_QuitSubSystem(SDL_INIT_VIDEO);
  s.context = nullptr;
  s.window = nullptr;
  s.generation = 0;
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
  w = h = 0;
  if (S().window) SDL_GL_GetDrawableSize(S().window, &w, &h);
}

void Display::Present() {
  if (S().window && S().visible) SDL_GL_SwapWindow(S().window);
}

void Display::SetFullscreen(bool on) {
  if (!S().window) return;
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
    const auto* s = reinterpret_cast<const char*>(glGetString(e));
    return std::string(s ? s : "?");
  };
  return str(GL_RENDERER) + " / " + str(GL_VERSION);
}

}  // namespace engine
