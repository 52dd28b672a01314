/*
 * Holds images in memory, loads them from files and keeps a GL copy up to date. Pixel edits change
 * only the memory; Apply raises the version, and the next GpuHandle call sees the difference and
 * uploads the whole image again. Loaders for textures and sprites are registered during static
 * initialisation.
 */
#include "engine/gfx/texture.h"

#include <epoxy/gl.h>
#include <stb_image.h>

#include <algorithm>
#include <cmath>
#include <filesystem>

#include "engine/core/log.h"
#include "engine/core/resources.h"
#include "engine/platform/display.h"

namespace engine {

Texture::~Texture() {
  // A handle from an earlier context is dropped without deletion, since the same number may name
  // another texture in the current one.
  if (gl_ && gl_context_ == Display::ContextGeneration()) glDeleteTextures(1, &gl_);
}

unsigned Texture::GpuHandle() const {
  const int ctx = Display::ContextGeneration();
  if (gl_context_ != ctx) {
    gl_ = 0;
    gl_context_ = ctx;
    // Versions start at 0, so -1 forces an upload.
    gl_version_ = -1;
  }
  if (gl_ && gl_version_ == version_) return gl_;
  if (!gl_) glGenTextures(1, &gl_);
  glBindTexture(GL_TEXTURE_2D, gl_);
  glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, width_, height_, 0, GL_RGBA, GL_UNSIGNED_BYTE,
               pixels_.data());
  // GL's default minifying filter expects mipmaps, and none are made here.
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
  gl_version_ = version_;
  return gl_;
}

Texture2D::Texture2D(int width, int height) {
  // At least one pixel each way, which GetPixel's clamping relies on. New images are opaque white.
  width_ = std::max(1, width);
  height_ = std::max(1, height);
  pixels_.assign(static_cast<size_t>(width_) * height_ * 4, 255);
}

std::shared_ptr<Texture2D> Texture2D::FromRGBA(int width, int height, const std::uint8_t* top) {
  auto t = std::make_shared<Texture2D>(width, height);
  const size_t row = static_cast<size_t>(t->width_) * 4;
  // Turns the rows over: with height 3, row 0 is taken from source row 2. The source must hold
  // width * height * 4 bytes.
  for (int y = 0; y < t->height_; ++y)
    std::copy_n(top + (t->height_ - 1 - y) * row, row, t->pixels_.data() + y * row);
  return t;
}

std::shared_ptr<Texture2D> Texture2D::LoadFile(const std::string& file) {
  int w = 0, h = 0, n = 0;
  // The 4 asks for RGBA whatever channels the file has, as FromRGBA needs.
  stbi_uc* data = stbi_load(file.c_str(), &w, &h, &n, 4);
  if (!data) {
    Log::Warning(file + ": cannot read the image (" + stbi_failure_reason() + ")");
    return nullptr;
  }
  auto t = FromRGBA(w, h, data);
  stbi_image_free(data);
  t->set_name(std::filesystem::path(file).stem().string());
  return t;
}

Color Texture2D::GetPixel(int x, int y) const {
  // Points outside read the nearest edge pixel, whereas SetPixel ignores them.
  x = std::clamp(x, 0, width_ - 1);
  y = std::clamp(y, 0, height_ - 1);
  const std::uint8_t* p = &pixels_[(static_cast<size_t>(y) * width_ + x) * 4];
  return {p[0] / 255.0f, p[1] / 255.0f, p[2] / 255.0f, p[3] / 255.0f};
}

// Leaves the version alone, so many pixels can be set before one Apply; 0.5 is stored as 128.
void Texture2D::SetPixel(int x, int y, Color c) {
  if (x < 0 || y < 0 || x >= width_ || y >= height_) return;
  std::uint8_t* p = &pixels_[(static_cast<size_t>(y) * width_ + x) * 4];
  const float v[4] = {c.r, c.g, c.b, c.a};
  for (int i = 0; i < 4; ++i)
    p[i] = static_cast<std::uint8_t>(std::lround(std::clamp(v[i], 0.0f, 1.0f) * 255));
}

void Texture2D::Fill(Color c) {
  for (int y = 0; y < height_; ++y)
    for (int x = 0; x < width_; ++x) SetPixel(x, y, c);
  Apply();
}

namespace {
[[maybe_unused]] const bool kLoaders = [] {
  const std::vector<std::string> ext = {".png", ".jpg", ".jpeg", ".tga", ".bmp"};
  Resources::RegisterLoader<Texture2D>(ext, &Texture2D::LoadFile);
  Resources::RegisterLoader(typeid(Texture), ext,
                            [](const std::string& f) -> std::shared_ptr<void> {
                              // The cast must come before the type is erased, so that the void
                              // pointer is that of a Texture.
                              return std::static_pointer_cast<Texture>(Texture2D::LoadFile(f));
                            });
  Resources::RegisterLoader<Sprite>(ext, [](const std::string& f) -> std::shared_ptr<Sprite> {
    auto t = Texture2D::LoadFile(f);
    // A failed load has already logged its warning; the sprite needs a texture to take its size
    // from.
    if (!t) return nullptr;
    auto s = std::make_shared<Sprite>(
        t, Rect{0, 0, static_cast<float>(t->width()), static_cast<float>(t->height())});
    s->name = t->name();
    return s;
  });
  return true;
}();
}  // namespace

}  // namespace engine
