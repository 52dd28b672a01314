// Meshes: triangulation of plate outlines, extrusion, primitives and the shared/own mesh split.

#include <gtest/gtest.h>

#include <cmath>

#include "engine/core/log.h"
#include "engine/core/runtime.h"
#include "engine/render/renderers.h"

using namespace engine;

namespace {

float Area(const std::vector<Vector2>& p) {
  float a = 0;
  for (size_t i = 0, j = p.size() - 1; i < p.size(); j = i++)
    a += p[j].x * p[i].y - p[i].x * p[j].y;
  return std::abs(a) / 2;
}

float TriangleArea(const std::vector<Vector2>& p, const std::vector<std::uint32_t>& t) {
  float sum = 0;
  for (size_t i = 0; i + 2 < t.size(); i += 3) {
    const Vector2 a = p[t[i]], b = p[t[i + 1]], c = p[t[i + 2]];
    const float cross = (b.x - a.x) * (c.y - a.y) - (b.y - a.y) * (c.x - a.x);
    EXPECT_GT(cross, 0) << "every triangle counter-clockwise, none flat";
    sum += cross / 2;
  }
  return sum;
}

TEST(MeshTest, OutlinesTriangulateToExactlyTheirArea) {
  struct Case {
    const char* name;
    std::vector<Vector2> outline;
  };
  const Case cases[] = {
      {"square", {{0, 0}, {1, 0}, {1, 1}, {0, 1}}},
      {"clockwise square", {{0, 0}, {0, 1}, {1, 1}, {1, 0}}},
      {"L", {{0, 0}, {4, 0}, {4, 1}, {1, 1}, {1, 4}, {0, 4}}},
      {"U", {{0, 0}, {3, 0}, {3, 3}, {2, 3}, {2, 1}, {1, 1}, {1, 3}, {0, 3}}},
      {"collinear points", {{0, 0}, {1, 0}, {2, 0}, {2, 2}, {0, 2}, {0, 1}}},
      {"star",
       {{0, 3},
        {1, 1},
        {3, 1},
        {1.5f, -0.5f},
        {2, -3},
        {0, -1.5f},
        {-2, -3},
        {-1.5f, -0.5f},
        {-3, 1},
        {-1, 1}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const auto tri = Mesh::Triangulate(c.outline);
    EXPECT_EQ(tri.size() % 3, 0u);
    // A clockwise outline is walked the other way; the triangles still index the given points.
    EXPECT_NEAR(TriangleArea(c.outline, tri), Area(c.outline), 1e-4f);
  }
}

TEST(MeshTest, ExtrusionHasFrontBackAndOutwardSides) {
  const std::vector<Vector2> l = {{0, 0}, {0, 4}, {1, 4}, {1, 1}, {4, 1}, {4, 0}};  // clockwise
  auto m = Mesh::ExtrudePolygon(l, 0.5f);
  ASSERT_TRUE(m);
  const Bounds b = m->bounds();
  EXPECT_EQ(b.min(), (Vector3{0, 0, -0.25f}));
  EXPECT_EQ(b.max(), (Vector3{4, 4, 0.25f}));
  // Caps: 4 triangles each; sides: one quad per edge.
  EXPECT_EQ(m->triangles().size(), (4u + 4u + 2u * l.size()) * 3u);
  const auto& v = m->vertices();
  const auto& n = m->normals();
  ASSERT_EQ(v.size(), n.size());
  for (size_t i = 0; i < v.size(); ++i) {
    EXPECT_NEAR(glm::length(n[i]), 1, 1e-5f);
    if (std::abs(n[i].z) > 0.5f) {
      EXPECT_EQ(n[i].z < 0, v[i].z < 0) << "the front faces the viewer, the back away";
    }
  }
  // The four corners of the side on x = 4 face +x.
  int outward = 0;
  for (size_t i = 0; i < v.size(); ++i)
    if (std::abs(n[i].z) < 0.5f && std::abs(v[i].x - 4) < 1e-6f) outward += n[i].x > 0.99f;
  EXPECT_EQ(outward, 4);
  LogCapture log;
  EXPECT_EQ(Mesh::ExtrudePolygon({{0, 0}, {1, 1}, {2, 2}}, 1), nullptr) << "no area";
  EXPECT_EQ(Mesh::ExtrudePolygon({{0, 0}, {1, 1}}, 1), nullptr);
}

TEST(MeshTest, PrimitivesAreCentredWithUnitNormalsAndIndicesAreChecked) {
  for (const char* name : {"Quad", "Cube", "Cylinder", "Sphere"}) {
    SCOPED_TRACE(name);
    auto m = Mesh::Primitive(name);
    ASSERT_TRUE(m);
    EXPECT_NEAR(glm::length(m->bounds().center), 0, 1e-5f);
    for (const auto& nn : m->normals()) EXPECT_NEAR(glm::length(nn), 1, 1e-4f);
    for (auto i : m->triangles()) EXPECT_LT(i, m->vertices().size());
    EXPECT_EQ(m->tangents().size(), m->vertices().size());
  }
  EXPECT_EQ(Mesh::Cube()->bounds().size, (Vector3{1, 1, 1}));
  EXPECT_NEAR(Mesh::Cylinder()->bounds().size.y, 2, 1e-5f);
  EXPECT_EQ(Mesh::Primitive("Teapot"), nullptr);

  Mesh m;
  m.set_vertices({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}});
  LogCapture log;
  m.SetIndices({0, 1, 2, 0, 1, 7, 2}, 1);
  EXPECT_EQ(m.subMeshCount(), 2);
  EXPECT_EQ(m.GetIndices(1), (std::vector<std::uint32_t>{0, 1, 2}));
  EXPECT_TRUE(log.Contains("dropped 4 indices"));
  EXPECT_TRUE(m.GetIndices(5).empty());
  m.RecalculateNormals();
  EXPECT_EQ(m.normals()[0], (Vector3{0, 0, 1}));
}

TEST(MeshTest, AFiltersOwnMeshIsACopyAndSharedShapesStayIntact) {
  Runtime rt;
  auto& a = CreateObject("A").AddComponent<MeshFilter>();
  auto& b = CreateObject("B").AddComponent<MeshFilter>();
  a.primitive = b.primitive = "Cube";
  EXPECT_EQ(a.sharedMesh(), b.sharedMesh());
  auto own = a.mesh();
  ASSERT_TRUE(own);
  EXPECT_NE(own, a.sharedMesh());
  auto verts = own->vertices();
  for (auto& p : verts) p *= 2.0f;
  own->set_vertices(verts);
  EXPECT_EQ(a.drawnMesh(), own);
  EXPECT_EQ(b.drawnMesh()->bounds().size, (Vector3{1, 1, 1}));
  auto& poly = CreateObject("P").AddComponent<MeshFilter>();
  poly.primitive = "Polygon";
  poly.outline = {{0, 0}, {2, 0}, {0, 2}};
  poly.depth = 0.4f;
  ASSERT_TRUE(poly.sharedMesh());
  EXPECT_NEAR(poly.sharedMesh()->bounds().size.z, 0.4f, 1e-6f);
}

}  // namespace
