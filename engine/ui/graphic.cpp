/*
 * Finds a graphic's rectangle, loads an image's sprite when first asked for, and registers the UI
 * types' fields and the anchor names.
 */
#include "engine/ui/graphic.h"

#include "engine/core/field_codec.h"
#include "engine/core/resources.h"
#include "engine/gfx/texture.h"
#include "engine/ui/rect_transform.h"

namespace engine {

RectTransform* Graphic::rectTransform() const {
  return gameObject().GetComponent<RectTransform>();
}

std::shared_ptr<Sprite> Image::sprite() const {
  if (!sprite_loaded_) {
    // Set before loading, so a load that gives null is not repeated. set_sprite raises the same
    // flag, and its sprite then wins over the path.
    sprite_loaded_ = true;
    if (!_sprite.empty()) sprite_ = Resources::Load<Sprite>(_sprite);
  }
  return sprite_;
}

}  // namespace engine

using namespace engine;
// The numbers must match TextAnchor, which counts row by row: row * 3 + column, so LowerCenter is
// 2 * 3 + 1 = 7.
[[maybe_unused]] static const bool kTextEnums = [] {
  RegisterEnum<TextAnchor>({{"UpperLeft", 0},
                            {"UpperCenter", 1},
                            {"UpperRight", 2},
                            {"MiddleLeft", 3},
                            {"MiddleCenter", 4},
                            {"MiddleRight", 5},
                            {"LowerLeft", 6},
                            {"LowerCenter", 7},
                            {"LowerRight", 8}});
  return true;
}();

TORVANE_TYPE(Graphic, "Graphic") {
  t.Field("color", &Graphic::color);
  t.Field("raycastTarget", &Graphic::raycastTarget);
}
TORVANE_TYPE(Image, "Image") {
  t.Base<Graphic>();
  // The path is registered, not the loaded sprite.
  t.Field("sprite", &Image::_sprite);
}
TORVANE_TYPE(Text, "Text") {
  t.Base<Graphic>();
  t.Field("text", &Text::text);
  t.Field("fontSize", &Text::fontSize);
  t.Field("alignment", &Text::alignment);
  t.Field("font", &Text::_font);
  t.Field("wrap", &Text::wrap);
}
