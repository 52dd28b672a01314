#pragma once
// Mesh filters hold the mesh of an object; renderers draw it with one material per submesh. Each
// renderer's materials() are its own instances, copied from the shared ones on first access, so
// changing one renderer's material leaves the others alone.

#include <memory>
#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/math/math.h"
#include "engine/render/material.h"
#include "engine/render/mesh.h"

namespace engine {

class MeshFilter : public Component {
 public:
  // Like a mesh on an engine object: sharedMesh() may be shared with other filters (built-in
  // shapes are); mesh() is this filter's own copy, made on first access.
  std::shared_ptr<Mesh> sharedMesh() const;
  void set_sharedMesh(std::shared_ptr<Mesh> m);
  std::shared_ptr<Mesh> mesh();
  void set_mesh(std::shared_ptr<Mesh> m) { instance_ = std::move(m); }
  // The copy when made, else the shared mesh.
  std::shared_ptr<Mesh> drawnMesh() const { return instance_ ? instance_ : sharedMesh(); }

  // Content: a primitive name ("Cube", "Quad", "Cylinder", "Sphere"), or "Polygon" with an
  // outline in the XY plane extruded by depth.
  std::string primitive;
  std::vector<Vector2> outline;
  float depth = 0.1f;

 private:
  mutable std::shared_ptr<Mesh> shared_;
  mutable bool built_ = false;
  std::shared_ptr<Mesh> instance_;
};

class Renderer : public Behaviour {
 public:
  // Shared materials (content or code); instances are made from them on first access.
  const std::vector<std::shared_ptr<Material>>& sharedMaterials() const;
  void set_sharedMaterials(std::vector<std::shared_ptr<Material>> m);
  std::shared_ptr<Material> sharedMaterial() const;
  void set_sharedMaterial(std::shared_ptr<Material> m) { set_sharedMaterials({std::move(m)}); }
  // This renderer's own copies.
  const std::vector<std::shared_ptr<Material>>& materials();
  Material& material();
  // What is drawn: the instances when made, else the shared materials.
  const std::vector<std::shared_ptr<Material>>& drawnMaterials() const;

  // The mesh this renderer draws (null: nothing).
  virtual std::shared_ptr<Mesh> DrawnMesh() const = 0;

  // Content: a material resource path, or a colour (and optional texture path, shader name).
  std::string _material;
  Color _color{1, 1, 1, 1};
  std::string _texture;
  std::string _shader = "Standard";

 private:
  void EnsureShared() const;
  mutable std::vector<std::shared_ptr<Material>> shared_;
  mutable bool shared_ready_ = false;
  std::vector<std::shared_ptr<Material>> instances_;
};

class MeshRenderer : public Renderer {
 public:
  std::shared_ptr<Mesh> DrawnMesh() const override;
};

// Drawn like a mesh renderer, with its own mesh (no skinning).
class SkinnedMeshRenderer : public Renderer {
 public:
  std::shared_ptr<Mesh> sharedMesh() const;
  void set_sharedMesh(std::shared_ptr<Mesh> m) { mesh_ = std::move(m); }
  std::shared_ptr<Mesh> DrawnMesh() const override { return sharedMesh(); }

  std::string primitive;

 private:
  mutable std::shared_ptr<Mesh> mesh_;
};

}  // namespace engine
