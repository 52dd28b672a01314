#pragma once
// Images: RGBA pixels in memory, uploaded to the GPU when first drawn. Sprites are rectangles of a
// texture. Both load from content/Resources (PNG, JPEG) by path without extension.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/math/math.h"

namespace engine {

class Texture {
 public:
  virtual ~Texture();
  int width() const { return width_; }
  int height() const { return height_; }
  const std::string& name() const { return name_; }
  void set_name(std::string n) { name_ = std::move(n); }

  // The GL texture, uploaded (again) when the pixels changed or the context is new. Needs a
  // current context.
  unsigned GpuHandle() const;

 protected:
  int width_ = 0, height_ = 0;
  std::string name_;
  std::vector<std::uint8_t> pixels_;  // RGBA, rows bottom first
  int version_ = 0;
  mutable unsigned gl_ = 0;
  mutable int gl_version_ = -1;
  mutable int gl_context_ = -1;
};

class Texture2D : public Texture {
 public:
  Texture2D(int width, int height);
  // Rows top first, as image files store them.
  static std::shared_ptr<Texture2D> FromRGBA(int width, int height, const std::uint8_t* topFirst);
  static std::shared_ptr<Texture2D> LoadFile(const std::string& file);

  Color GetPixel(int x, int y) const;  // origin at the bottom left
  void SetPixel(int x, int y, Color c);
  void Fill(Color c);
  void Apply() { ++version_; }
  const std::vector<std::uint8_t>& rawData() const { return pixels_; }
};

class Sprite {
 public:
  Sprite(std::shared_ptr<Texture2D> texture, Rect rect)
      : texture_(std::move(texture)), rect_(rect) {}
  const std::shared_ptr<Texture2D>& texture() const { return texture_; }
  Rect rect() const { return rect_; }  // in texture pixels
  std::string name;

 private:
  std::shared_ptr<Texture2D> texture_;
  Rect rect_;
};

}  // namespace engine
