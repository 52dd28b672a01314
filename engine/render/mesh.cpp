// Meshes. In order below:
//   data                             vertices, normals, tangents, UVs, colours, submeshes
//   recalculation                    bounds, normals, tangents
//   primitives                       Quad, Cube, Cylinder, Sphere, Primitive(name)
//   outlines                         Triangulate, ExtrudePolygon
//   GPU                              BindForDraw (uploads on first draw in each GL context)

#include "engine/render/mesh.h"

#include <epoxy/gl.h>

#include <algorithm>
#include <cmath>

#include "engine/core/log.h"
#include "engine/platform/display.h"

namespace engine {

namespace {
// GetIndices returns a reference, so its answer for a submesh out of range must be an object that
// outlives the call.
const std::vector<std::uint32_t> kNoIndices;
constexpr float kPi = 3.14159265358979f;

// A built-in shape from its arrays; the name is set first so that index warnings name the mesh.
std::shared_ptr<Mesh> BuildMesh(const char* name, std::vector<Vector3> v, std::vector<Vector3> n,
                                std::vector<Vector2> uv, std::vector<std::uint32_t> idx) {
  auto m = std::make_shared<Mesh>();
  m->name = name;
  // Order matters here: the index check in set_triangles compares with the vertex count, and the
  // tangents are worked out from positions, normals, UVs and triangles together.
  m->set_vertices(std::move(v));
  m->set_normals(std::move(n));
  m->set_uv(std::move(uv));
  m->set_triangles(std::move(idx));
  m->RecalculateTangents();
  return m;
}
}  // namespace

Mesh::~Mesh() {
  // GL names mean something only in the context that made them. After a context change the same
  // numbers could belong to other objects, so they are deleted only while their own generation is
  // current.
  if (gl_context_ == Display::ContextGeneration() && gl_context_ != 0 && vao_) {
    glDeleteVertexArrays(1, &vao_);
    glDeleteBuffers(1, &vbo_);
    glDeleteBuffers(1, &ebo_);
  }
}

// The GL names are left out on purpose: the destructor deletes them, so two meshes sharing them
// would delete the same buffers twice. The copy makes its own when first drawn.
Mesh::Mesh(const Mesh& o)
    : name(o.name),
      vertices_(o.vertices_),
      normals_(o.normals_),
      tangents_(o.tangents_),
      uv_{o.uv_[0], o.uv_[1]},
      colors_(o.colors_),
      submeshes_(o.submeshes_),
      bounds_(o.bounds_) {}

void Mesh::set_vertices(std::vector<Vector3> v) {
  vertices_ = std::move(v);
  RecalculateBounds();
  Touch();
}
void Mesh::set_normals(std::vector<Vector3> n) {
  normals_ = std::move(n);
  Touch();
}
void Mesh::set_tangents(std::vector<Vector4> t) {
  tangents_ = std::move(t);
  Touch();
}
const std::vector<Vector2>& Mesh::GetUVs(int channel) const {
  // Reading clamps the channel, so 5 gives channel 1, whereas SetUVs ignores a channel outside 0
  // and 1.
  return uv_[std::clamp(channel, 0, 1)];
}
void Mesh::SetUVs(int channel, std::vector<Vector2> uv) {
  if (channel < 0 || channel > 1) return;
  uv_[channel] = std::move(uv);
  Touch();
}
void Mesh::set_colors(std::vector<Color> c) {
  colors_ = std::move(c);
  Touch();
}

void Mesh::set_subMeshCount(int n) {
  // At least one submesh remains, even for zero or a negative count. Shrinking discards the
  // indices of the submeshes cut off; growing adds empty ones.
  submeshes_.resize(std::max(1, n));
  Touch();
}

const std::vector<std::uint32_t>& Mesh::GetIndices(int s) const {
  return s >= 0 && s < subMeshCount() ? submeshes_[s] : kNoIndices;
}

// Indices are checked against the vertices present at this moment, so set the vertices first. A
// submesh past the end is created, with empty ones filling the gap. With 4 vertices, {0, 1, 2, 0,
// 2, 9, 1} keeps 0, 1, 2 and drops four: the triangle naming 9, and the lone last index.
void Mesh::SetIndices(std::vector<std::uint32_t> idx, int s) {
  if (s < 0) return;
  if (s >= subMeshCount()) submeshes_.resize(s + 1);
  const size_t n = vertices_.size();
  const size_t before = idx.size();
  // Whole triangles only, each with every corner inside the vertex array.
  std::vector<std::uint32_t> kept;
  kept.reserve(idx.size());
  for (size_t i = 0; i + 2 < idx.size(); i += 3)
    if (idx[i] < n && idx[i + 1] < n && idx[i + 2] < n)
      kept.insert(kept.end(), {idx[i], idx[i + 1], idx[i + 2]});
  if (kept.size() != before)
    Log::Warning("mesh \"" + name + "\": dropped " + std::to_string(before - kept.size()) +
                 " indices that name no vertex or make no whole triangle");
  submeshes_[s] = std::move(kept);
  Touch();
}

// Joins the submeshes in order. BindForDraw uploads this array and computes its ranges by walking
// the submeshes in the same order, so the two must stay in step.
std::vector<std::uint32_t> Mesh::triangles() const {
  std::vector<std::uint32_t> all;
  for (const auto& s : submeshes_) all.insert(all.end(), s.begin(), s.end());
  return all;
}

void Mesh::set_triangles(std::vector<std::uint32_t> t) {
  submeshes_.assign(1, {});
  SetIndices(std::move(t), 0);
}

void Mesh::Clear() {
  vertices_.clear();
  normals_.clear();
  tangents_.clear();
  uv_[0].clear();
  uv_[1].clear();
  colors_.clear();
  // One empty submesh stays, so submesh 0 exists even in a cleared mesh.
  submeshes_.assign(1, {});
  bounds_ = {};
  Touch();
}

void Mesh::RecalculateBounds() {
  if (vertices_.empty()) {
    bounds_ = {};
    return;
  }
  Vector3 lo = vertices_[0], hi = vertices_[0];
  for (const auto& v : vertices_) {
    lo = glm::min(lo, v);
    hi = glm::max(hi, v);
  }
  // Stored as centre and full size, not as two corners: a box from (0, 0, 0) to (2, 4, 6) gives
  // centre (1, 2, 3) and size (2, 4, 6).
  bounds_ = {(lo + hi) * 0.5f, hi - lo};
}

void Mesh::RecalculateNormals() {
  std::vector<Vector3> n(vertices_.size(), Vector3{0});
  for (const auto& s : submeshes_)
    for (size_t i = 0; i + 2 < s.size(); i += 3) {
      const Vector3 a = vertices_[s[i]], b = vertices_[s[i + 1]], c = vertices_[s[i + 2]];
      // Left unnormalised: its length is twice the triangle's area, so larger triangles weigh more
      // in the sum at a shared vertex.
      const Vector3 f = glm::cross(b - a, c - a);
      n[s[i]] += f;
      n[s[i + 1]] += f;
      n[s[i + 2]] += f;
    }
  for (auto& v : n) {
    const float l = glm::length(v);
    // A vertex used by no triangle, or whose triangles cancel out, has no direction to normalise
    // and gets -z.
    v = l > 1e-12f ? v / l : Vector3{0, 0, -1};
  }
  set_normals(std::move(n));
}

void Mesh::RecalculateTangents() {
  const size_t count = vertices_.size();
  std::vector<Vector3> tan(count, Vector3{0});
  const auto& uv = uv_[0];
  // Without one UV per vertex the sums stay zero, and each vertex falls back to a default tangent
  // below.
  if (uv.size() == count)
    for (const auto& s : submeshes_)
      for (size_t i = 0; i + 2 < s.size(); i += 3) {
        const uint32_t i0 = s[i], i1 = s[i + 1], i2 = s[i + 2];
        const Vector3 e1 = vertices_[i1] - vertices_[i0], e2 = vertices_[i2] - vertices_[i0];
        const Vector2 d1 = uv[i1] - uv[i0], d2 = uv[i2] - uv[i0];
        // Twice the signed area of the triangle in UV space; near zero the division below would
        // blow up, so such triangles are skipped. For Quad's first triangle d1 = (0, 1) and d2 =
        // (1, 1), so r = -1 and t = ((0, 1, 0) - (1, 1, 0)) / -1 = (1, 0, 0), the direction in
        // which u grows.
        const float r = d1.x * d2.y - d2.x * d1.y;
        if (std::abs(r) < 1e-12f) continue;
        const Vector3 t = (e1 * d2.y - e2 * d1.y) / r;
        tan[i0] += t;
        tan[i1] += t;
        tan[i2] += t;
      }
  std::vector<Vector4> out(count);
  for (size_t i = 0; i < count; ++i) {
    Vector3 n = i < normals_.size() ? normals_[i] : Vector3{0, 0, -1};
    // Removes the part along the normal, so that the tangent lies in the surface.
    Vector3 t = tan[i] - n * glm::dot(n, tan[i]);
    const float l = glm::length(t);
    t = l > 1e-12f ? t / l : Vector3{1, 0, 0};
    out[i] = Vector4{t, 1};
  }
  set_tangents(std::move(out));
}

std::shared_ptr<Mesh> Mesh::Quad() {
  return BuildMesh("Quad", {{-0.5f, -0.5f, 0}, {-0.5f, 0.5f, 0}, {0.5f, 0.5f, 0}, {0.5f, -0.5f, 0}},
                   std::vector<Vector3>(4, Vector3{0, 0, -1}), {{0, 0}, {0, 1}, {1, 1}, {1, 0}},
                   {0, 1, 2, 0, 2, 3});
}

std::shared_ptr<Mesh> Mesh::Cube() {
  std::vector<Vector3> v, n;
  std::vector<Vector2> uv;
  std::vector<std::uint32_t> idx;
  const Vector3 normals[6] = {{0, 0, -1}, {0, 0, 1}, {-1, 0, 0}, {1, 0, 0}, {0, 1, 0}, {0, -1, 0}};
  for (const Vector3& f : normals) {
    // Two axes across the face.
    const Vector3 u = std::abs(f.y) > 0.5f ? Vector3{1, 0, 0} : glm::cross(Vector3{0, 1, 0}, f);
    // The cross product with the y axis would vanish on the top and bottom faces, hence the fixed
    // x axis for u there. For the top face w is (0, 0, -1), and the first corner lands at (-0.5,
    // 0.5, 0.5).
    const Vector3 w = glm::cross(f, u);
    const auto base = static_cast<std::uint32_t>(v.size());
    const Vector2 corners[4] = {{-0.5f, -0.5f}, {-0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, -0.5f}};
    for (const Vector2& c : corners) {
      v.push_back(f * 0.5f + u * c.x + w * c.y);
      n.push_back(f);
      uv.push_back(c + Vector2{0.5f, 0.5f});
    }
    idx.insert(idx.end(), {base, base + 1, base + 2, base, base + 2, base + 3});
  }
  return BuildMesh("Cube", std::move(v), std::move(n), std::move(uv), std::move(idx));
}

std::shared_ptr<Mesh> Mesh::Cylinder(int segments) {
  segments = std::max(3, segments);
  std::vector<Vector3> v, n;
  std::vector<Vector2> uv;
  std::vector<std::uint32_t> idx;
  // One column more than there are segments: the first and last share a position but need u = 0
  // and u = 1, which a single vertex could not hold.
  for (int i = 0; i <= segments; ++i) {
    const float a = 2 * kPi * i / segments;
    const Vector3 dir{std::cos(a), 0, std::sin(a)};
    for (float y : {-1.0f, 1.0f}) {
      v.push_back(dir * 0.5f + Vector3{0, y, 0});
      n.push_back(dir);
      uv.push_back({static_cast<float>(i) / segments, (y + 1) / 2});
    }
  }
  for (int i = 0; i < segments; ++i) {
    // Each column added two vertices, bottom then top, so column i starts at 2i. Segment 1 gives
    // triangles 2, 3, 5 and 2, 5, 4.
    const auto b = static_cast<std::uint32_t>(i * 2);
    idx.insert(idx.end(), {b, b + 1, b + 3, b, b + 3, b + 2});
  }
  for (float y : {-1.0f, 1.0f}) {
    // The caps repeat the rim positions with vertices of their own, because their normals point
    // along y while those of the side point outwards.
    const auto centre = static_cast<std::uint32_t>(v.size());
    v.push_back({0, y, 0});
    n.push_back({0, y, 0});
    uv.push_back({0.5f, 0.5f});
    for (int i = 0; i <= segments; ++i) {
      const float a = 2 * kPi * i / segments;
      v.push_back({0.5f * std::cos(a), y, 0.5f * std::sin(a)});
      n.push_back({0, y, 0});
      uv.push_back({0.5f + 0.5f * std::cos(a), 0.5f + 0.5f * std::sin(a)});
    }
    for (int i = 0; i < segments; ++i)
      idx.insert(idx.end(), {centre, centre + 1 + i, centre + 2 + i});
  }
  return BuildMesh("Cylinder", std::move(v), std::move(n), std::move(uv), std::move(idx));
}

std::shared_ptr<Mesh> Mesh::Sphere(int segments, int rings) {
  segments = std::max(3, segments);
  rings = std::max(2, rings);
  std::vector<Vector3> v, n;
  std::vector<Vector2> uv;
  std::vector<std::uint32_t> idx;
  for (int r = 0; r <= rings; ++r) {
    // Runs from the bottom pole (y = -0.5) to the top one. Each pole is a full row of coinciding
    // vertices with different u, so one triangle of every pair touching a pole has no area.
    const float phi = kPi * r / rings;
    for (int s = 0; s <= segments; ++s) {
      const float th = 2 * kPi * s / segments;
      const Vector3 d{std::sin(phi) * std::cos(th), -std::cos(phi), std::sin(phi) * std::sin(th)};
      v.push_back(d * 0.5f);
      n.push_back(d);
      uv.push_back({static_cast<float>(s) / segments, static_cast<float>(r) / rings});
    }
  }
  // Rows hold segments + 1 vertices because of the repeated seam. With 3 segments, ring 1 and
  // segment 2 give a = 1 * 4 + 2 = 6 and b = 10.
  const auto row = static_cast<std::uint32_t>(segments + 1);
  for (int r = 0; r < rings; ++r)
    for (int s = 0; s < segments; ++s) {
      const std::uint32_t a = r * row + s, b = a + row;
      idx.insert(idx.end(), {a, b, b + 1, a, b + 1, a + 1});
    }
  return BuildMesh("Sphere", std::move(v), std::move(n), std::move(uv), std::move(idx));
}

namespace {

// Sums cross products of neighbouring points, starting with the edge from last to first. Positive
// means counter-clockwise: the unit square (0, 0), (1, 0), (1, 1), (0, 1) gives +1, and reversed
// it gives -1.
float SignedArea(const std::vector<Vector2>& p) {
  float a = 0;
  for (size_t i = 0, j = p.size() - 1; i < p.size(); j = i++)
    a += p[j].x * p[i].y - p[i].x * p[j].y;
  return a / 2;
}

// Positive when the path o, a, b turns left; the value is twice the triangle's signed area.
float Cross(Vector2 o, Vector2 a, Vector2 b) {
  return (a.x - o.x) * (b.y - o.y) - (a.y - o.y) * (b.x - o.x);
}

// Expects a, b, c counter-clockwise. Points on an edge count as inside.
bool InTriangle(Vector2 p, Vector2 a, Vector2 b, Vector2 c) {
  return Cross(a, b, p) >= 0 && Cross(b, c, p) >= 0 && Cross(c, a, p) >= 0;
}

}  // namespace

// Clips ears: finds a convex corner whose triangle contains no other outline point, emits that
// triangle, removes the corner and starts again. The results index pts and wind counter-clockwise
// whichever way the outline ran. For the square (0, 0), (1, 0), (1, 1), (0, 1), corner 0 goes
// first as 3, 0, 1, leaving 1, 2, 3.
std::vector<std::uint32_t> Mesh::Triangulate(const std::vector<Vector2>& pts) {
  std::vector<std::uint32_t> out;
  if (pts.size() < 3) return out;
  std::vector<std::uint32_t> ring(pts.size());
  for (size_t i = 0; i < pts.size(); ++i) ring[i] = static_cast<std::uint32_t>(i);
  if (SignedArea(pts) < 0) std::reverse(ring.begin(), ring.end());
  // Every pass removes exactly one corner, clipped or dropped, so the ring shrinks towards three;
  // the guard is a second bound.
  size_t guard = 0;
  while (ring.size() > 3 && guard++ < pts.size() * pts.size()) {
    bool clipped = false;
    for (size_t i = 0; i < ring.size(); ++i) {
      const std::uint32_t ia = ring[(i + ring.size() - 1) % ring.size()], ib = ring[i],
                          ic = ring[(i + 1) % ring.size()];
      const Vector2 a = pts[ia], b = pts[ib], c = pts[ic];
      if (Cross(a, b, c) <= 1e-12f) continue;  // reflex or flat corner
      bool empty = true;
      // Positions are compared as well as indices: a repeated point lying on a corner of the ear
      // would count as inside and block it.
      for (std::uint32_t k : ring)
        if (k != ia && k != ib && k != ic && pts[k] != a && pts[k] != b && pts[k] != c &&
            InTriangle(pts[k], a, b, c)) {
          empty = false;
          break;
        }
      if (!empty) continue;
      out.insert(out.end(), {ia, ib, ic});
      ring.erase(ring.begin() + static_cast<long>(i));
      clipped = true;
      break;
    }
    if (!clipped) {
      // Flat or degenerate remainder: drop a flat corner and go on.
      ring.erase(ring.begin());
    }
  }
  if (ring.size() == 3 && Cross(pts[ring[0]], pts[ring[1]], pts[ring[2]]) > 1e-12f)
    out.insert(out.end(), {ring[0], ring[1], ring[2]});
  return out;
}

std::shared_ptr<Mesh> Mesh::ExtrudePolygon(const std::vector<Vector2>& outline, float depth) {
  // The area test also rejects outlines whose points all lie on one line. Callers must be ready
  // for null.
  if (outline.size() < 3 || std::abs(SignedArea(outline)) < 1e-9f) return nullptr;
  std::vector<Vector2> p = outline;
  // The points themselves are reversed, not just the indices, because the caps and the outward
  // wall normals below both rely on this order.
  if (SignedArea(p) < 0) std::reverse(p.begin(), p.end());  // counter-clockwise from the front
  const std::vector<std::uint32_t> tri = Triangulate(p);
  const float zf = -depth / 2, zb = depth / 2;
  std::vector<Vector3> v, n;
  std::vector<Vector2> uv;
  std::vector<std::uint32_t> idx;
  Vector2 lo = p[0], hi = p[0];
  for (auto q : p) {
    lo = glm::min(lo, q);
    hi = glm::max(hi, q);
  }
  // The lower limit keeps the UV division finite for a very thin outline.
  const Vector2 span = glm::max(hi - lo, Vector2{1e-6f});
  const auto count = static_cast<std::uint32_t>(p.size());
  for (float z : {zf, zb})
    for (auto q : p) {
      v.push_back({q, z});
      n.push_back({0, 0, z < 0 ? -1.0f : 1.0f});
      uv.push_back((q - lo) / span);
    }
  for (size_t i = 0; i + 2 < tri.size(); i += 3) {
    idx.insert(idx.end(), {tri[i], tri[i + 1], tri[i + 2]});
    // Back vertices follow all the front ones, hence the count offset. Swapping two corners winds
    // the back cap opposite to the front.
    idx.insert(idx.end(), {count + tri[i], count + tri[i + 2], count + tri[i + 1]});
  }
  // Distance walked round the outline, used as u, so a texture runs on from wall to wall: a unit
  // square's walls cover 0 to 1, 1 to 2, 2 to 3 and 3 to 4. Across the depth v goes from 0 to 1.
  float along = 0;
  for (std::uint32_t i = 0; i < count; ++i) {
    const Vector2 a = p[i], b = p[(i + 1) % count];
    const Vector2 e = b - a;
    const float len = glm::length(e);
    // A repeated point makes an edge with no length, which would divide by zero below.
    if (len < 1e-9f) continue;
    const Vector3 out{e.y / len, -e.x / len, 0};  // outward for a counter-clockwise outline
    const auto base = static_cast<std::uint32_t>(v.size());
    v.insert(v.end(), {{a, zf}, {b, zf}, {b, zb}, {a, zb}});
    n.insert(n.end(), 4, out);
    uv.insert(uv.end(), {{along, 0}, {along + len, 0}, {along + len, 1}, {along, 1}});
    along += len;
    idx.insert(idx.end(), {base, base + 1, base + 2, base, base + 2, base + 3});
  }
  return BuildMesh("Extruded", std::move(v), std::move(n), std::move(uv), std::move(idx));
}

// Names match exactly, case included. Each call builds a new mesh, so changing one leaves earlier
// ones alone.
std::shared_ptr<Mesh> Mesh::Primitive(const std::string& name) {
  if (name == "Quad") return Quad();
  if (name == "Cube") return Cube();
  if (name == "Cylinder") return Cylinder();
  if (name == "Sphere") return Sphere();
  return nullptr;
}

// Needs a current GL context and leaves this mesh's vertex array bound for the caller's draw
// calls. Each range is the first index and index count of one submesh, in submesh order.
void Mesh::BindForDraw(std::vector<std::pair<int, int>>& ranges) const {
  const int ctx = Display::ContextGeneration();
  if (gl_context_ != ctx) {
    // The old names belonged to another context, so they are forgotten rather than deleted, and
    // version -1 forces a fresh upload.
    vao_ = vbo_ = ebo_ = 0;
    gl_context_ = ctx;
    gl_version_ = -1;
  }
  if (!vao_) {
    glGenVertexArrays(1, &vao_);
    glGenBuffers(1, &vbo_);
    glGenBuffers(1, &ebo_);
  }
  glBindVertexArray(vao_);
  // An unchanged mesh skips the rebuild and reuses the stored ranges.
  if (gl_version_ != version_) {
    // Floats per vertex: 3 + 3 + 4 + 2 + 2 + 4. Arrays shorter than the vertex array are padded
    // with defaults below, so they need not match its length.
    constexpr int kFloats = 18;
    const size_t count = vertices_.size();
    std::vector<float> data(count * kFloats);
    for (size_t i = 0; i < count; ++i) {
      float* d = &data[i * kFloats];
      const Vector3 p = vertices_[i];
      const Vector3 nn = i < normals_.size() ? normals_[i] : Vector3{0, 0, -1};
      const Vector4 t = i < tangents_.size() ? tangents_[i] : Vector4{1, 0, 0, 1};
      const Vector2 a = i < uv_[0].size() ? uv_[0][i] : Vector2{0};
      const Vector2 b = i < uv_[1].size() ? uv_[1][i] : Vector2{0};
      const Color c = i < colors_.size() ? colors_[i] : Color{};
      const float all[kFloats] = {p.x, p.y, p.z, nn.x, nn.y, nn.z, t.x, t.y, t.z,
                                  t.w, a.x, a.y, b.x,  b.y,  c.r,  c.g, c.b, c.a};
      std::copy(all, all + kFloats, d);
    }
    glBindBuffer(GL_ARRAY_BUFFER, vbo_);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(data.size() * sizeof(float)), data.data(),
                 GL_STATIC_DRAW);
    // Must follow the order of the values packed above; the position in this list is also the
    // shader's attribute location. The offsets come to 0, 3, 6, 10, 12 and 14 floats.
    const int sizes[6] = {3, 3, 4, 2, 2, 4};
    size_t offset = 0;
    for (int a = 0; a < 6; ++a) {
      glEnableVertexAttribArray(a);
      glVertexAttribPointer(a, sizes[a], GL_FLOAT, GL_FALSE, kFloats * sizeof(float),
                            reinterpret_cast<void*>(offset * sizeof(float)));
      offset += sizes[a];
    }
    const std::vector<std::uint32_t> all = triangles();
    // The vertex array object records this binding, so it has to happen while vao_ is bound; later
    // draws then get the indices by binding vao_ alone.
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, ebo_);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(all.size() * 4), all.data(),
                 GL_STATIC_DRAW);
    ranges_.clear();
    // Counted in indices, not bytes: submeshes of 6 and 3 indices give (0, 6) and (6, 3).
    int first = 0;
    for (const auto& s : submeshes_) {
      ranges_.emplace_back(first, static_cast<int>(s.size()));
      first += static_cast<int>(s.size());
    }
    gl_version_ = version_;
  }
  ranges = ranges_;
}

}  // namespace engine
