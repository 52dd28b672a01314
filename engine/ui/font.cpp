/*
 * Opens a font file through SDL_ttf at the sizes asked for and renders UTF-8 text into textures.
 * Render takes its handle from At, which starts the library when needed and keeps one handle per
 * pixel size until the Font is destroyed.
 */
#include "engine/ui/font.h"

#include <SDL_ttf.h>

#include <algorithm>
#include <filesystem>

#include "engine/core/log.h"
#include "engine/core/resources.h"
#include "engine/gfx/texture.h"

namespace engine {

namespace {
// The static local makes the attempt once per process, so a failure is logged a single time and
// not retried.
bool EnsureTtf() {
  static bool ok = [] {
    if (TTF_WasInit() || TTF_Init() == 0) return true;
    Log::Warning(std::string("text cannot be drawn: ") + TTF_GetError());
    return false;
  }();
  return ok;
}
}  // namespace

Font::Font(std::string file) : file_(std::move(file)) {}

Font::~Font() {
  if (!TTF_WasInit()) return;
  for (auto& [size, f] : sizes_)
    if (f) TTF_CloseFont(f);
}

_TTF_Font* Font::At(int px) {
  // Clamping comes before the lookup, so sizes 0 and 1 share one entry, as do 512 and 900.
  px = std::clamp(px, 1, 512);
  auto it = sizes_.find(px);
  if (it != sizes_.end()) return it->second;
  TTF_Font* f = EnsureTtf() ? TTF_OpenFont(file_.c_str(), px) : nullptr;
  if (!f && EnsureTtf()) Log::Warning(file_ + ": cannot open the font (" + TTF_GetError() + ")");
  // A null is stored too, so a size that failed is neither tried nor logged again.
  sizes_[px] = f;
  return f;
}

std::shared_ptr<Texture2D> Font::Render(const std::string& text, int px, int wrap) {
  if (text.empty()) return nullptr;
  TTF_Font* f = At(px);
  if (!f) return nullptr;
  const SDL_Color white{255, 255, 255, 255};
  SDL_Surface* s =
      wrap > 0 ? TTF_RenderUTF8_Blended_Wrapped(f, text.c_str(), white, static_cast<Uint32>(wrap))
               : TTF_RenderUTF8_Blended(f, text.c_str(), white);
  if (!s) return nullptr;
  // The font's ARGB8888 surface becomes bytes in R, G, B, A order for the texture.
  SDL_Surface* rgba = SDL_ConvertSurfaceFormat(s, SDL_PIXELFORMAT_ABGR8888, 0);
  SDL_FreeSurface(s);
  if (!rgba) return nullptr;
  std::vector<std::uint8_t> rows(static_cast<size_t>(rgba->w) * rgba->h * 4);
  SDL_LockSurface(rgba);
  // Surface rows may be padded up to pitch bytes, while the texture gets tightly packed ones, so
  // each row is copied by itself: a width of 10 takes 40 bytes.
  for (int y = 0; y < rgba->h; ++y)
    std::copy_n(static_cast<const std::uint8_t*>(rgba->pixels) + y * rgba->pitch, rgba->w * 4,
                rows.data() + static_cast<size_t>(y) * rgba->w * 4);
  SDL_UnlockSurface(rgba);
  auto tex = Texture2D::FromRGBA(rgba->w, rgba->h, rows.data());
  SDL_FreeSurface(rgba);
  return tex;
}

std::shared_ptr<Font> Font::LoadFile(const std::string& file) {
  std::error_code ec;
  if (!std::filesystem::is_regular_file(file, ec)) return nullptr;
  return std::make_shared<Font>(file);
}

namespace {
// Registration happens as a side effect of initialising this constant.
[[maybe_unused]] const bool kLoader = [] {
  Resources::RegisterLoader<Font>({".ttf", ".otf"}, &Font::LoadFile);
  return true;
}();
}  // namespace

}  // namespace engine
