#pragma once
// What a surface looks like: a colour, an optional texture and named float properties read by the
// shader ("_Dissolve" cuts the surface away from 0, whole, to 1, gone). Shaders: "Standard" (lit)
// and "Unlit". Materials load from content/Resources as JSON:
//   {"shader": "Standard", "color": [1, 0.5, 0, 1], "texture": "Textures/Wood", "floats":
//   {"_Dissolve": 0}}

#include <map>
#include <memory>
#include <string>

#include "engine/math/math.h"

namespace engine {

class Texture;

class Material {
 public:
  Material() = default;
  Material(const Material&) = default;
  explicit Material(std::string shader) : shader(std::move(shader)) {}

  std::string name;
  std::string shader = "Standard";
  Color color{1, 1, 1, 1};
  std::shared_ptr<Texture> mainTexture;

  bool HasProperty(const std::string& property) const;
  float GetFloat(const std::string& property) const;  // 0 when unset
  void SetFloat(const std::string& property, float value);
  // "_Color" is the main colour.
  Color GetColor(const std::string& property) const;
  void SetColor(const std::string& property, Color value);
  const std::map<std::string, float>& floats() const { return floats_; }

  static std::shared_ptr<Material> LoadFile(const std::string& file);

 private:
  std::map<std::string, float> floats_;
  std::map<std::string, Color> colors_;
};

}  // namespace engine
