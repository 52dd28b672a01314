#pragma once
// A TrueType font from content/Resources ("Fonts/DejaVuSans"), opened at each pixel size in use,
// and text turned into textures with it.

#include <map>
#include <memory>
#include <string>

struct _TTF_Font;

namespace engine {

class Texture2D;

class Font {
 public:
  explicit Font(std::string file);
  ~Font();
  Font(const Font&) = delete;
  Font& operator=(const Font&) = delete;

  const std::string& file() const { return file_; }
  // White text on a clear background, wrapped at wrapPixels when above 0; null when the text is
  // empty or the font cannot be opened.
  std::shared_ptr<Texture2D> Render(const std::string& text, int pixelSize, int wrapPixels);

  static std::shared_ptr<Font> LoadFile(const std::string& file);

 private:
  _TTF_Font* At(int pixelSize);
  std::string file_;
  std::map<int, _TTF_Font*> sizes_;
};

}  // namespace engine
