/*
 * Keeps a material's values and builds materials from JSON files. The colour property "_Color" is
 * read from and written to the public color field, while other names go to the private maps, so
 * both routes see one main colour. The loader registered at the end leads to LoadFile, which
 * returns either a complete material or null.
 */
#include "engine/render/material.h"

#include <filesystem>
#include <fstream>

#include <nlohmann/json.hpp>

#include "engine/core/log.h"
#include "engine/core/resources.h"
#include "engine/gfx/texture.h"

namespace engine {

bool Material::HasProperty(const std::string& p) const {
  return p == "_Color" || p == "_MainTex" || floats_.count(p) || colors_.count(p);
}

float Material::GetFloat(const std::string& p) const {
  auto it = floats_.find(p);
  return it == floats_.end() ? 0.0f : it->second;
}

void Material::SetFloat(const std::string& p, float v) {
  floats_[p] = v;
}

Color Material::GetColor(const std::string& p) const {
  if (p == "_Color") return color;
  auto it = colors_.find(p);
  return it == colors_.end() ? Color{0, 0, 0, 0} : it->second;
}

void Material::SetColor(const std::string& p, Color c) {
  if (p == "_Color")
    color = c;
  else
    colors_[p] = c;
}

std::shared_ptr<Material> Material::LoadFile(const std::string& file) {
  std::ifstream in(file);
  nlohmann::json j;
  try {
    in >> j;
  } catch (const std::exception& e) {
    Log::Warning(file + ": not a material (" + e.what() + ")");
    return nullptr;
  }
  // JSON with neither key is turned down without a warning, unlike a parse error or a bad field.
  if (!j.is_object() || (!j.contains("shader") && !j.contains("color"))) return nullptr;
  auto m = std::make_shared<Material>();
  m->name = std::filesystem::path(file).stem().string();
  try {
    if (j.contains("shader")) m->shader = j.at("shader").get<std::string>();
    if (j.contains("color")) {
      const auto& c = j.at("color");
      // Alpha is optional: [1, 0.5, 0] gives alpha 1. With fewer than three numbers, at() throws
      // and the whole material is dropped.
      m->color = {c.at(0).get<float>(), c.at(1).get<float>(), c.at(2).get<float>(),
                  c.size() > 3 ? c.at(3).get<float>() : 1.0f};
    }
    if (j.contains("texture"))
      m->mainTexture = Resources::Load<Texture>(j.at("texture").get<std::string>());
    if (j.contains("floats"))
      for (const auto& [k, v] : j.at("floats").items()) m->SetFloat(k, v.get<float>());
  } catch (const std::exception& e) {
    Log::Warning(file + ": bad material field (" + e.what() + ")");
    return nullptr;
  }
  return m;
}

namespace {
// The constant exists for its initialiser, which registers the loader during static
// initialisation.
[[maybe_unused]] const bool kLoader = [] {
  Resources::RegisterLoader<Material>({".json", ".mat"}, &Material::LoadFile);
  return true;
}();
}  // namespace

}  // namespace engine
