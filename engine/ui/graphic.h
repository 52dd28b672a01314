#pragma once
// Visible UI elements: a coloured (optionally textured) image and a line or block of text. Both
// are raycast targets unless told otherwise.

#include <memory>
#include <string>

#include "engine/core/component.h"
#include "engine/math/math.h"

namespace engine {

class RectTransform;
class Sprite;
class Font;

class Graphic : public Behaviour {
 public:
  Color color{1, 1, 1, 1};
  bool raycastTarget = true;

  RectTransform* rectTransform() const;
  // A tint that a selectable (a button) multiplies in; white when none.
  Color tint{1, 1, 1, 1};
  Color drawColor() const {
    return {color.r * tint.r, color.g * tint.g, color.b * tint.b, color.a * tint.a};
  }
};

class Image : public Graphic {
 public:
  // The sprite by resource path ("Sprites/Panel"); none draws a plain colour.
  std::string _sprite;
  std::shared_ptr<Sprite> sprite() const;
  void set_sprite(std::shared_ptr<Sprite> s) { sprite_ = std::move(s), sprite_loaded_ = true; }

 private:
  mutable std::shared_ptr<Sprite> sprite_;
  mutable bool sprite_loaded_ = false;
};

enum class TextAnchor : int {
  UpperLeft = 0,
  UpperCenter,
  UpperRight,
  MiddleLeft,
  MiddleCenter,
  MiddleRight,
  LowerLeft,
  LowerCenter,
  LowerRight
};

class Text : public Graphic {
 public:
  Text() { raycastTarget = false; }
  std::string text;
  int fontSize = 32;  // canvas units
  TextAnchor alignment = TextAnchor::MiddleCenter;
  std::string _font = "Fonts/DejaVuSans";  // resource path of a TrueType font
  // Whether the text wraps at the rectangle's width.
  bool wrap = true;
};

}  // namespace engine
