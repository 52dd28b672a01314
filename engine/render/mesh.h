#pragma once
// Triangle meshes: positions, normals, tangents, two texture channels, colours and submeshes of
// 32-bit indices; built-in primitives and extruded outlines. Arrays go in and out by value-like
// setters so that the GPU copy knows when to refresh.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/math/math.h"

namespace engine {

struct Bounds {
  Vector3 center{0, 0, 0};
  Vector3 size{0, 0, 0};
  Vector3 min() const { return center - size * 0.5f; }
  Vector3 max() const { return center + size * 0.5f; }
};

class Mesh {
 public:
  Mesh() = default;
  ~Mesh();
  Mesh(const Mesh& other);  // a copy has its own GPU buffers
  Mesh& operator=(const Mesh&) = delete;

  std::string name;

  const std::vector<Vector3>& vertices() const { return vertices_; }
  void set_vertices(std::vector<Vector3> v);
  const std::vector<Vector3>& normals() const { return normals_; }
  void set_normals(std::vector<Vector3> n);
  const std::vector<Vector4>& tangents() const { return tangents_; }
  void set_tangents(std::vector<Vector4> t);
  // Texture channels 0 and 1.
  const std::vector<Vector2>& uv() const { return uv_[0]; }
  void set_uv(std::vector<Vector2> uv) { SetUVs(0, std::move(uv)); }
  const std::vector<Vector2>& uv2() const { return uv_[1]; }
  void set_uv2(std::vector<Vector2> uv) { SetUVs(1, std::move(uv)); }
  const std::vector<Vector2>& GetUVs(int channel) const;
  void SetUVs(int channel, std::vector<Vector2> uv);
  const std::vector<Color>& colors() const { return colors_; }
  void set_colors(std::vector<Color> c);

  int subMeshCount() const { return static_cast<int>(submeshes_.size()); }
  void set_subMeshCount(int n);
  const std::vector<std::uint32_t>& GetIndices(int submesh) const;
  // Indices outside the vertex array are dropped with a warning rather than read out of bounds.
  void SetIndices(std::vector<std::uint32_t> indices, int submesh = 0);
  // Every submesh's triangles in order.
  std::vector<std::uint32_t> triangles() const;
  void set_triangles(std::vector<std::uint32_t> t);

  Bounds bounds() const { return bounds_; }
  void RecalculateBounds();
  // Face normals averaged per vertex (vertices at the same place are not merged).
  void RecalculateNormals();
  void RecalculateTangents();
  void Clear();

  // Built-in shapes, centred on the origin, faces toward -z for the flat ones.
  static std::shared_ptr<Mesh> Quad();                       // 1 x 1 in the XY plane
  static std::shared_ptr<Mesh> Cube();                       // 1 x 1 x 1
  static std::shared_ptr<Mesh> Cylinder(int segments = 24);  // radius 0.5, height 2 along y
  static std::shared_ptr<Mesh> Sphere(int segments = 24, int rings = 16);  // radius 0.5
  // A polygon outline in the XY plane (any winding, concave allowed, no self-crossing) extruded
  // along z from -depth/2 (front) to depth/2. Null when the outline has no area.
  static std::shared_ptr<Mesh> ExtrudePolygon(const std::vector<Vector2>& outline, float depth);
  // A primitive by name ("Quad", "Cube", "Cylinder", "Sphere"); null for other names.
  static std::shared_ptr<Mesh> Primitive(const std::string& name);

  // Triangulates a simple polygon (ear clipping); indices into outline, counter-clockwise.
  static std::vector<std::uint32_t> Triangulate(const std::vector<Vector2>& outline);

  // GPU side, for the renderer: binds the vertex array (uploading when changed) and returns the
  // index ranges of the submeshes as (first index, count).
  void BindForDraw(std::vector<std::pair<int, int>>& ranges) const;
  int version() const { return version_; }

 private:
  void Touch() { ++version_; }
  std::vector<Vector3> vertices_, normals_;
  std::vector<Vector4> tangents_;
  std::vector<Vector2> uv_[2];
  std::vector<Color> colors_;
  std::vector<std::vector<std::uint32_t>> submeshes_{1};
  Bounds bounds_;
  int version_ = 0;
  mutable unsigned vao_ = 0, vbo_ = 0, ebo_ = 0;
  mutable int gl_version_ = -1, gl_context_ = -1;
  mutable std::vector<std::pair<int, int>> ranges_;
};

}  // namespace engine
