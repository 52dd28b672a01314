// The floor under the game's start-up: a process that does only what SDL and OpenGL make any game
// pay. It takes the game's own arguments (--headless, --screen WxH, --screenshot FILE) and, unless
// headless, opens an OpenGL 3.3 window as the game does, clears one frame, reads it back and writes
// it as a raw PPM (the cheapest picture file, so the figure is the platform's, not an encoder's).

#include <epoxy/gl.h>
// SDL's GL header comes after epoxy's.
#include <SDL.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

int main(int argc, char** argv) {
  bool headless = false;
  int w = 1080, h = 1920;
  std::string shot;
  for (int i = 1; i < argc; ++i) {
    const std::string a = argv[i];
    if (a == "--headless") {
      headless = true;
    } else if (a == "--screen" && i + 1 < argc) {
      if (std::sscanf(argv[++i], "%dx%d", &w, &h) != 2 || w <= 0 || h <= 0) {
        std::fprintf(stderr, "sdl_floor: --screen wants WxH\n");
        return 2;
      }
    } else if (a == "--screenshot" && i + 1 < argc) {
      shot = argv[++i];
    } else if (a == "--frames" && i + 1 < argc) {
      ++i;  // one frame is all the floor draws
    } else {
      std::fprintf(stderr, "sdl_floor: unknown argument %s\n", a.c_str());
      return 2;
    }
  }
  if (SDL_Init(headless ? SDL_INIT_EVENTS : SDL_INIT_VIDEO) != 0) {
    std::fprintf(stderr, "sdl_floor: %s\n", SDL_GetError());
    return 1;
  }
  int status = 0;
  if (!headless) {
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
    SDL_Window* win = SDL_CreateWindow("floor", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, w,
                                       h, SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN);
    SDL_GLContext gl = win ? SDL_GL_CreateContext(win) : nullptr;
    if (!gl) {
      std::fprintf(stderr, "sdl_floor: %s\n", SDL_GetError());
      status = 1;
    } else {
      glViewport(0, 0, w, h);
      glClearColor(0.18f, 0.2f, 0.25f, 1);
      glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
      std::vector<unsigned char> rgb(static_cast<size_t>(w) * h * 3);
      glPixelStorei(GL_PACK_ALIGNMENT, 1);
      glReadPixels(0, 0, w, h, GL_RGB, GL_UNSIGNED_BYTE, rgb.data());
      if (!shot.empty()) {
        if (std::FILE* f = std::fopen(shot.c_str(), "wb")) {
          std::fprintf(f, "P6\n%d %d\n255\n", w, h);
          std::fwrite(rgb.data(), 1, rgb.size(), f);
          std::fclose(f);
        } else {
          std::fprintf(stderr, "sdl_floor: cannot write %s\n", shot.c_str());
          status = 1;
        }
      }
      SDL_GL_DeleteContext(gl);
    }
    if (win) SDL_DestroyWindow(win);
  }
  SDL_Quit();
  return status;
}
