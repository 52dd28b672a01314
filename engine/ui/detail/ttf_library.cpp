#include "engine/ui/detail/ttf_library.h"

#include <SDL.h>
#include <SDL_ttf.h>

namespace engine::ui::detail {

SharedLibrary& TtfLibrary() {
  static SharedLibrary lib("libSDL2_ttf-2.0.so.0");
  return lib;
}

namespace {
// A call before TTF_Init: what the library itself says then.
void NotInitialised() {
  SDL_SetError("Library not initialized");
}
}  // namespace

}  // namespace engine::ui::detail

using engine::ui::detail::TtfLibrary;

// Each entry point calls the library's own of the same name, or, while the library is not open,
// gives what the library gives before TTF_Init.
#define TTF_ENTRY(RET, NAME, PARAMS, ARGS, MISSING)                            \
  RET SDLCALL NAME PARAMS {                                                    \
    static std::atomic<decltype(&NAME)> slot{nullptr};                         \
    if (auto* f = engine::FindEntry(TtfLibrary(), slot, #NAME)) return f ARGS; \
    engine::ui::detail::NotInitialised();                                      \
    return MISSING;                                                            \
  }

int SDLCALL TTF_Init(void) {
  static std::atomic<decltype(&TTF_Init)> slot{nullptr};
  if (!TtfLibrary().Open()) {
    SDL_SetError("%s", TtfLibrary().error().c_str());
    return -1;
  }
  auto* f = engine::FindEntry(TtfLibrary(), slot, "TTF_Init");
  if (!f) {
    SDL_SetError("%s has no TTF_Init", TtfLibrary().soname().c_str());
    return -1;
  }
  return f();
}

int SDLCALL TTF_WasInit(void) {
  static std::atomic<decltype(&TTF_WasInit)> slot{nullptr};
  auto* f = engine::FindEntry(TtfLibrary(), slot, "TTF_WasInit");
  return f ? f() : 0;  // not loaded: never initialised
}

TTF_ENTRY(TTF_Font*, TTF_OpenFont, (const char* file, int ptsize), (file, ptsize), nullptr)
TTF_ENTRY(void, TTF_CloseFont, (TTF_Font * font), (font), void())
TTF_ENTRY(SDL_Surface*, TTF_RenderUTF8_Blended, (TTF_Font * font, const char* text, SDL_Color fg),
          (font, text, fg), nullptr)
TTF_ENTRY(SDL_Surface*, TTF_RenderUTF8_Blended_Wrapped,
          (TTF_Font * font, const char* text, SDL_Color fg, Uint32 wrapLength),
          (font, text, fg, wrapLength), nullptr)
