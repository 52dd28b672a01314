#include <cmath>
#include <cstdint>
#include <vector>

#include "engine/render/mesh.h"
#include "game/effects/effects.h"

namespace Torvane {

using engine::Mesh;
using engine::Vector2;
using engine::Vector3;
using engine::Vector4;

namespace {

// A vertex position quantised to 1e-5: corners whose coordinates round to the same multiples share
// a key, however close corners on either side of a rounding boundary are.
struct VertexKey {
  static constexpr std::int32_t Tolerance = 100000;
  static constexpr std::int64_t FNV32Init = 2166136261LL;
  static constexpr std::int64_t FNV32Prime = 16777619LL;

  explicit VertexKey(Vector3 p) : _x(Quantise(p.x)), _y(Quantise(p.y)), _z(Quantise(p.z)) {}
  // Single-precision product, rounded half to even (the default rounding mode); values beyond the
  // 64-bit range saturate instead of being undefined.
  static std::int64_t Quantise(float v) {
    return static_cast<std::int64_t>(std::llrint(v * static_cast<float>(Tolerance)));
  }
  friend bool operator==(const VertexKey&, const VertexKey&) = default;
  std::uint32_t Hash() const {
    std::uint64_t h = static_cast<std::uint64_t>(FNV32Init);
    const auto prime = static_cast<std::uint64_t>(FNV32Prime);
    h = (h ^ static_cast<std::uint64_t>(_x)) * prime;
    h = (h ^ static_cast<std::uint64_t>(_y)) * prime;
    h = (h ^ static_cast<std::uint64_t>(_z)) * prime;
    return static_cast<std::uint32_t>(h) ^ static_cast<std::uint32_t>(h >> 32);
  }
  std::int64_t _x, _y, _z;
};

// One triangle corner: its face (numbered over all submeshes) and its vertex.
struct VertexEntry {
  std::int32_t Face;
  std::int32_t VertexIndex;
};

float Magnitude(Vector3 v) {
  return std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z);
}

// Zero for vectors too short to carry a direction.
Vector3 Normalised(Vector3 v) {
  const float m = Magnitude(v);
  return m > 1e-5f ? v / m : Vector3{0, 0, 0};
}

// n normalised; t made perpendicular to n and normalised.
void OrthoNormalize(Vector3& n, Vector3& t) {
  n = Normalised(n);
  t = Normalised(t - glm::dot(n, t) * n);
}

// Per-corner copy of a channel that has one entry per vertex; empty otherwise.
template <class T>
std::vector<T> PerCorner(const std::vector<T>& channel, std::size_t vertex_count,
                         const std::vector<std::vector<std::uint32_t>>& submeshes,
                         std::size_t corners) {
  std::vector<T> out;
  if (channel.size() != vertex_count || channel.empty()) return out;
  out.reserve(corners);
  for (const auto& indices : submeshes)
    for (std::uint32_t i : indices) out.push_back(channel[i]);
  return out;
}

}  // namespace

void NormalSolver::UnweldVertices(Mesh& mesh) {
  const std::vector<Vector3>& v = mesh.vertices();
  const std::size_t count = v.size();
  std::vector<std::vector<std::uint32_t>> submeshes(mesh.subMeshCount());
  std::size_t corners = 0;
  for (int s = 0; s < mesh.subMeshCount(); ++s) {
    submeshes[s] = mesh.GetIndices(s);
    corners += submeshes[s].size();
  }
  std::vector<Vector3> positions = PerCorner(v, count, submeshes, corners);
  // Texture coordinates are expected on every vertex; a mesh without them gets zeros, so that
  // the tangents read defined values.
  std::vector<Vector2> uv = PerCorner(mesh.uv(), count, submeshes, corners);
  if (uv.empty()) uv.assign(corners, Vector2{0, 0});
  // The other channels follow their corners too, so that no array is left of the old length.
  std::vector<Vector3> normals = PerCorner(mesh.normals(), count, submeshes, corners);
  std::vector<Vector2> uv2 = PerCorner(mesh.uv2(), count, submeshes, corners);
  std::vector<engine::Color> colors = PerCorner(mesh.colors(), count, submeshes, corners);

  mesh.set_vertices(std::move(positions));
  mesh.set_uv(std::move(uv));
  mesh.set_normals(std::move(normals));
  mesh.set_uv2(std::move(uv2));
  mesh.set_colors(std::move(colors));
  std::uint32_t k = 0;
  for (int s = 0; s < static_cast<int>(submeshes.size()); ++s) {
    std::vector<std::uint32_t> indices(submeshes[s].size());
    for (std::uint32_t& i : indices) i = k++;
    mesh.SetIndices(std::move(indices), s);
  }
  RecalculateTangents(mesh);
}

void NormalSolver::RecalculateTangents(Mesh& mesh) {
  const std::vector<std::uint32_t> triangles = mesh.triangles();
  const std::vector<Vector3>& v = mesh.vertices();
  const std::vector<Vector2>& w = mesh.uv();
  const std::vector<Vector3>& normals = mesh.normals();
  const std::size_t count = v.size();
  std::vector<Vector3> tan1(count, Vector3{0, 0, 0}), tan2(count, Vector3{0, 0, 0});
  auto uv_of = [&](std::uint32_t i) { return i < w.size() ? w[i] : Vector2{0, 0}; };

  for (std::size_t a = 0; a + 2 < triangles.size(); a += 3) {
    const std::uint32_t i1 = triangles[a], i2 = triangles[a + 1], i3 = triangles[a + 2];
    const Vector3 e1 = v[i2] - v[i1], e2 = v[i3] - v[i1];
    const Vector2 w1 = uv_of(i1), w2 = uv_of(i2), w3 = uv_of(i3);
    const float s1 = w2.x - w1.x, s2 = w3.x - w1.x;
    const float t1 = w2.y - w1.y, t2 = w3.y - w1.y;
    const float d = s1 * t2 - s2 * t1;
    const float r = d == 0.0f ? 0.0f : 1.0f / d;
    const Vector3 sdir{(t2 * e1.x - t1 * e2.x) * r, (t2 * e1.y - t1 * e2.y) * r,
                       (t2 * e1.z - t1 * e2.z) * r};
    const Vector3 tdir{(s1 * e2.x - s2 * e1.x) * r, (s1 * e2.y - s2 * e1.y) * r,
                       (s1 * e2.z - s2 * e1.z) * r};
    for (std::uint32_t i : {i1, i2, i3}) {
      tan1[i] += sdir;
      tan2[i] += tdir;
    }
  }

  std::vector<Vector4> tangents(count);
  for (std::size_t a = 0; a < count; ++a) {
    Vector3 n = a < normals.size() ? normals[a] : Vector3{0, 0, 0};
    Vector3 t = tan1[a];
    OrthoNormalize(n, t);
    const float sign = glm::dot(glm::cross(n, t), tan2[a]) < 0.0f ? -1.0f : 1.0f;
    tangents[a] = Vector4{t.x, t.y, t.z, sign};
  }
  mesh.set_tangents(std::move(tangents));
}

void NormalSolver::RecalculateNormals(Mesh& mesh, float angle) {
  UnweldVertices(mesh);
  const float threshold = static_cast<float>(std::cos(static_cast<double>(angle * 0.017453292f)));
  const std::vector<Vector3>& v = mesh.vertices();
  std::vector<Vector3> normals(v.size(), Vector3{0, 0, 0});

  // Face normals and corners in submesh, triangle and corner order.
  std::vector<Vector3> faces;
  std::vector<VertexEntry> entries;
  for (int s = 0; s < mesh.subMeshCount(); ++s) {
    const std::vector<std::uint32_t>& indices = mesh.GetIndices(s);
    const std::size_t triangles = indices.size() / 3;
    for (std::size_t t = 0; t < triangles; ++t) {
      const std::uint32_t i1 = indices[3 * t], i2 = indices[3 * t + 1], i3 = indices[3 * t + 2];
      Vector3 n = glm::cross(v[i2] - v[i1], v[i3] - v[i1]);
      const float m = Magnitude(n);
      if (m > 0) n /= m;
      const auto face = static_cast<std::int32_t>(faces.size());
      faces.push_back(n);
      for (std::uint32_t i : {i1, i2, i3}) entries.push_back({face, static_cast<std::int32_t>(i)});
    }
  }

  // Group the corners by key with an open-addressing table on the key's hash, then lay each
  // group out contiguously in corner order (a stable counting sort), so every sum below adds in
  // the order the corners were met.
  const std::size_t n = entries.size();
  std::size_t capacity = 16;
  while (capacity < 2 * n) capacity *= 2;
  struct Slot {
    VertexKey key{Vector3{0, 0, 0}};
    std::int32_t group = -1;
  };
  std::vector<Slot> table(capacity);
  std::vector<std::int32_t> group_of(n);
  std::vector<std::int32_t> group_size;
  for (std::size_t e = 0; e < n; ++e) {
    const VertexKey key(v[entries[e].VertexIndex]);
    std::size_t at = key.Hash() & (capacity - 1);
    while (table[at].group >= 0 && !(table[at].key == key)) at = (at + 1) & (capacity - 1);
    if (table[at].group < 0) {
      table[at] = {key, static_cast<std::int32_t>(group_size.size())};
      group_size.push_back(0);
    }
    group_of[e] = table[at].group;
    ++group_size[table[at].group];
  }
  std::vector<std::int32_t> start(group_size.size() + 1, 0);
  for (std::size_t g = 0; g < group_size.size(); ++g) start[g + 1] = start[g] + group_size[g];
  std::vector<std::int32_t> fill(start.begin(), start.end() - 1);
  std::vector<VertexEntry> grouped(n);
  for (std::size_t e = 0; e < n; ++e) grouped[fill[group_of[e]]++] = entries[e];

  for (std::size_t g = 0; g + 1 < start.size(); ++g) {
    const VertexEntry* first = grouped.data() + start[g];
    const VertexEntry* last = grouped.data() + start[g + 1];
    for (const VertexEntry* l = first; l != last; ++l) {
      const Vector3 fl = faces[l->Face];
      Vector3 sum{0, 0, 0};
      for (const VertexEntry* r = first; r != last; ++r) {
        const Vector3 fr = faces[r->Face];
        if (r->VertexIndex == l->VertexIndex || glm::dot(fl, fr) >= threshold) sum += fr;
      }
      const float m = Magnitude(sum);
      normals[l->VertexIndex] = m > 0.00001f ? sum / m : Vector3{0, 0, 0};
    }
  }
  mesh.set_normals(std::move(normals));
}

}  // namespace Torvane
