/*
 * Works out, on first use, the mesh and materials a renderer draws with. Content fields give the
 * starting point and are built lazily into shared state; a mesh or material list set from code
 * takes its place. Private copies are made from that state on request, and the drawn accessors
 * prefer them. The content fields are registered by name at the end.
 */
#include "engine/render/renderers.h"

#include <map>

#include "engine/core/field_codec.h"
#include "engine/core/log.h"
#include "engine/core/resources.h"
#include "engine/core/runtime.h"
#include "engine/core/scene_object.h"
#include "engine/gfx/texture.h"
#include "engine/render/light.h"

namespace engine {

namespace {
// Built-in shapes are shared by every filter that names them.
std::shared_ptr<Mesh> SharedPrimitive(const std::string& name) {
  struct Primitives : Service {
    std::map<std::string, std::shared_ptr<Mesh>> meshes;
  };
  // operator[] adds a null entry for a new name and m refers to that slot, so assigning m fills
  // the cache. An unknown name stays null and is tried again next time.
  auto& m = Runtime::State<Primitives>().meshes[name];
  if (!m) m = Mesh::Primitive(name);
  return m;
}
}  // namespace

std::shared_ptr<Mesh> MeshFilter::sharedMesh() const {
  if (!built_) {
    // Set before building, so a failed build warns once and later calls return null. Later changes
    // to primitive, outline or depth are not picked up.
    built_ = true;
    if (primitive == "Polygon") {
      shared_ = Mesh::ExtrudePolygon(outline, depth);
      if (!shared_)
        Log::Warning("MeshFilter on \"" + gameObject().name() + "\": the outline has no area");
    } else if (!primitive.empty()) {
      shared_ = SharedPrimitive(primitive);
      if (!shared_)
        Log::Warning("MeshFilter on \"" + gameObject().name() + "\": no primitive \"" + primitive +
                     "\"");
    }
  }
  return shared_;
}

void MeshFilter::set_sharedMesh(std::shared_ptr<Mesh> m) {
  built_ = true;
  shared_ = std::move(m);
  // Drops the private copy, which drawnMesh() would otherwise go on preferring to the new mesh.
  instance_.reset();
}

std::shared_ptr<Mesh> MeshFilter::mesh() {
  if (!instance_)
    if (auto s = sharedMesh()) instance_ = std::make_shared<Mesh>(*s);
  return instance_;
}

void Renderer::EnsureShared() const {
  if (shared_ready_) return;
  shared_ready_ = true;
  // A material that loads wins over the colour, texture and shader fields; an empty path or failed
  // load falls through to a material built from them.
  if (!_material.empty())
    if (auto m = Resources::Load<Material>(_material)) {
      shared_ = {m};
      return;
    }
  auto m = std::make_shared<Material>(_shader);
  m->color = _color;
  if (!_texture.empty()) m->mainTexture = Resources::Load<Texture>(_texture);
  shared_ = {m};
}

const std::vector<std::shared_ptr<Material>>& Renderer::sharedMaterials() const {
  EnsureShared();
  return shared_;
}

void Renderer::set_sharedMaterials(std::vector<std::shared_ptr<Material>> m) {
  shared_ready_ = true;
  shared_ = std::move(m);
  instances_.clear();
}

std::shared_ptr<Material> Renderer::sharedMaterial() const {
  EnsureShared();
  return shared_.empty() ? nullptr : shared_[0];
}

const std::vector<std::shared_ptr<Material>>& Renderer::materials() {
  EnsureShared();
  // Copies are remade only when the counts differ, so edits survive repeated calls: 2 shared and 0
  // copies makes 2, and the next call keeps them. A null slot gets a default material to keep
  // indices aligned.
  if (instances_.size() != shared_.size()) {
    instances_.clear();
    for (const auto& m : shared_)
      instances_.push_back(m ? std::make_shared<Material>(*m) : std::make_shared<Material>());
  }
  return instances_;
}

Material& Renderer::material() {
  EnsureShared();
  // Ensures materials() has something to copy, so that index 0 exists.
  if (shared_.empty()) shared_.push_back(std::make_shared<Material>());
  return *materials()[0];
}

const std::vector<std::shared_ptr<Material>>& Renderer::drawnMaterials() const {
  EnsureShared();
  return instances_.empty() ? shared_ : instances_;
}

std::shared_ptr<Mesh> MeshRenderer::DrawnMesh() const {
  auto* f = gameObject().GetComponent<MeshFilter>();
  return f ? f->drawnMesh() : nullptr;
}

std::shared_ptr<Mesh> SkinnedMeshRenderer::sharedMesh() const {
  // Unlike in MeshFilter, a null result is not remembered.
  if (!mesh_ && !primitive.empty()) mesh_ = SharedPrimitive(primitive);
  return mesh_;
}

}  // namespace engine

using namespace engine;
// Exists for its initializer, which registers the enum names during static initialization.
[[maybe_unused]] static const bool kLightEnum = [] {
  RegisterEnum<LightType>({{"Directional", 0}, {"Point", 1}});
  return true;
}();

TORVANE_TYPE(MeshFilter, "MeshFilter") {
  t.Field("primitive", &MeshFilter::primitive);
  // Far more than any shape needs; the extrusion's triangulation grows faster than its points.
  t.Field("outline", &MeshFilter::outline).AtMost(1024);
  t.Field("depth", &MeshFilter::depth);
}
TORVANE_TYPE(Renderer, "Renderer") {
  t.Field("material", &Renderer::_material);
  t.Field("color", &Renderer::_color);
  t.Field("texture", &Renderer::_texture);
  t.Field("shader", &Renderer::_shader);
}
TORVANE_TYPE(MeshRenderer, "MeshRenderer") {
  t.Base<Renderer>();
}
TORVANE_TYPE(SkinnedMeshRenderer, "SkinnedMeshRenderer") {
  t.Base<Renderer>();
  t.Field("primitive", &SkinnedMeshRenderer::primitive);
}
TORVANE_TYPE(Light, "Light") {
  // "type" names the component in content, so the kind of light goes under its own key.
  t.Field("lightType", &Light::type);
  t.Field("color", &Light::color);
  t.Field("intensity", &Light::intensity);
  t.Field("range", &Light::range);
}
