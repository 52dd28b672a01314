// Normal smoothing: the angle limit on a cube and on a 30-degree hinge, the quantised keys, zero
// faces, unwelding and tangents.

#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <tuple>

#include "engine/render/mesh.h"
#include "game/effects/effects.h"

using namespace engine;
using Torvane::NormalSolver;

namespace {

// The engine's cube with each triangle turned so that cross(b - a, c - a) points out.
std::shared_ptr<Mesh> OutwardCube() {
  auto cube = std::make_shared<Mesh>(*Mesh::Cube());
  std::vector<std::uint32_t> t = cube->triangles();
  for (std::size_t i = 0; i + 2 < t.size(); i += 3) std::swap(t[i + 1], t[i + 2]);
  cube->set_triangles(t);
  return cube;
}

// Two triangles on the edge from (0,0,0) to (1,0,0): one facing +z, one turned 30 degrees about
// the edge. `shared_x` is the x of the second triangle's corner at the origin end.
std::shared_ptr<Mesh> Hinge(float first_x = 0, float shared_x = 0) {
  const float c = std::cos(30 * math::kDeg2Rad), s = std::sin(30 * math::kDeg2Rad);
  auto m = std::make_shared<Mesh>();
  m->set_vertices({{first_x, 0, 0}, {1, 0, 0}, {0, 1, 0}, {1, 0, 0}, {shared_x, 0, 0}, {0, -c, s}});
  m->set_uv({{0, 0}, {1, 0}, {0, 1}, {1, 0}, {0, 0}, {0, -1}});
  m->set_triangles({0, 1, 2, 3, 4, 5});
  return m;
}

Vector3 Face(const Mesh& m, int triangle) {
  const auto& v = m.vertices();
  const auto t = m.triangles();
  return glm::normalize(glm::cross(v[t[3 * triangle + 1]] - v[t[3 * triangle]],
                                   v[t[3 * triangle + 2]] - v[t[3 * triangle]]));
}

::testing::AssertionResult Same(Vector3 a, Vector3 b) {
  if (glm::length(a - b) < 1e-5f) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << "(" << a.x << ", " << a.y << ", " << a.z << ") vs ("
                                       << b.x << ", " << b.y << ", " << b.z << ")";
}

TEST(NormalSolverTest, CubeIsFlatUpToNinetyDegreesAndOneNormalPerCornerAtOneEighty) {
  for (float angle : {0.0f, 60.0f, 89.0f, 180.0f}) {
    SCOPED_TRACE(angle);
    auto cube = OutwardCube();
    NormalSolver::RecalculateNormals(*cube, angle);
    ASSERT_EQ(cube->vertices().size(), 36u) << "one vertex per triangle corner";
    const auto& v = cube->vertices();
    const auto& n = cube->normals();
    std::map<std::tuple<float, float, float>, Vector3> at_position;
    for (std::size_t i = 0; i < v.size(); ++i) {
      const Vector3 face = Face(*cube, static_cast<int>(i / 3));
      if (angle < 90) {
        EXPECT_TRUE(Same(n[i], face)) << "corner " << i << " keeps its face normal";
        continue;
      }
      // Every corner at one position shares one unit normal pointing out between its faces.
      auto [it, added] = at_position.emplace(std::tuple{v[i].x, v[i].y, v[i].z}, n[i]);
      EXPECT_TRUE(Same(n[i], it->second)) << "corner " << i;
      EXPECT_NEAR(glm::length(n[i]), 1, 1e-5f);
      for (int axis = 0; axis < 3; ++axis) EXPECT_GT(n[i][axis] * v[i][axis], 0.1f);
    }
    if (angle >= 90) {
      EXPECT_EQ(at_position.size(), 8u);
    }
  }
}

TEST(NormalSolverTest, HingeCornersAverageOnlyWhenTheirFacesAreWithinTheAngle) {
  const float c = std::cos(30 * math::kDeg2Rad), s = std::sin(30 * math::kDeg2Rad);
  const Vector3 up{0, 0, 1}, turned{0, s, c};
  const Vector3 mean = glm::normalize(up + turned);
  struct Case {
    float angle;
    bool averaged;
  } cases[] = {{0, false}, {29, false}, {31, true}, {60, true}, {180, true}};
  for (const Case& k : cases) {
    SCOPED_TRACE(k.angle);
    auto m = Hinge();
    ASSERT_TRUE(Same(Face(*m, 0), up));
    ASSERT_TRUE(Same(Face(*m, 1), turned));
    NormalSolver::RecalculateNormals(*m, k.angle);
    const auto& n = m->normals();
    // Corners 0, 1 and 3, 4 lie on the edge; 2 and 5 are each on one face only.
    EXPECT_TRUE(Same(n[0], k.averaged ? mean : up));
    EXPECT_TRUE(Same(n[1], k.averaged ? mean : up));
    EXPECT_TRUE(Same(n[3], k.averaged ? mean : turned));
    EXPECT_TRUE(Same(n[4], k.averaged ? mean : turned));
    EXPECT_TRUE(Same(n[2], up));
    EXPECT_TRUE(Same(n[5], turned));
  }
}

TEST(NormalSolverTest, CornersShareANormalWhenTheirPositionsRoundToTheSameKey) {
  struct Case {
    float a, b;
    bool shared;
  } cases[] = {
      {1.51e-5f, 1.49e-5f, false},  // 0.0000002 apart, but 2 and 1 hundred-thousandths
      {1.01e-5f, 1.49e-5f, true},   // 0.0000048 apart, both 1
      {2.5e-5f, 1.5e-5f, true},     // halves go to the even neighbour: both 2
      {0, 0, true},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(testing::Message() << k.a << " and " << k.b);
    auto m = Hinge(k.a, k.b);
    NormalSolver::RecalculateNormals(*m, 180);
    const auto& n = m->normals();
    EXPECT_EQ(Same(n[0], n[4]), k.shared);
    EXPECT_TRUE(Same(n[1], n[3])) << "the other end of the edge is shared in every case";
  }
}

TEST(NormalSolverTest, ZeroAreaTrianglesAddNothingAndGetZeroNormalsOfTheirOwn) {
  for (float angle : {0.0f, 60.0f, 180.0f}) {
    SCOPED_TRACE(angle);
    auto m = std::make_shared<Mesh>();
    // A real triangle facing +z, and a degenerate one with a corner on its first corner and two
    // corners on a line elsewhere.
    m->set_vertices({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {0, 0, 0}, {2, 2, 0}, {3, 3, 0}});
    m->set_uv({{0, 0}, {1, 0}, {0, 1}, {0, 0}, {1, 1}, {1, 1}});
    m->set_triangles({0, 1, 2, 3, 4, 5});
    NormalSolver::RecalculateNormals(*m, angle);
    const auto& n = m->normals();
    for (int i : {0, 1, 2}) EXPECT_TRUE(Same(n[i], {0, 0, 1})) << "corner " << i;
    EXPECT_TRUE(Same(n[4], {0, 0, 0}));
    EXPECT_TRUE(Same(n[5], {0, 0, 0}));
    // The degenerate corner on the real one takes the real face only when any angle passes a
    // zero dot product (180 degrees: threshold -1).
    EXPECT_TRUE(Same(n[3], angle >= 90 ? Vector3{0, 0, 1} : Vector3{0, 0, 0}));
  }
}

TEST(NormalSolverTest, UnweldGivesEachCornerItsOwnVertexInSubmeshAndTriangleOrder) {
  Mesh m;
  m.set_vertices({{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}});
  m.set_uv({{0, 0}, {1, 0}, {1, 1}, {0, 1}});
  m.set_normals({{0, 0, -1}, {0, 0, -1}, {0, 0, -1}, {0, 0, -1}});
  m.set_colors({{1, 0, 0, 1}, {0, 1, 0, 1}, {0, 0, 1, 1}, {1, 1, 1, 1}});
  m.set_subMeshCount(2);
  m.SetIndices({0, 2, 1}, 0);
  m.SetIndices({0, 3, 2}, 1);
  NormalSolver::UnweldVertices(m);
  EXPECT_EQ(m.vertices(), (std::vector<Vector3>{
                              {0, 0, 0}, {1, 1, 0}, {1, 0, 0}, {0, 0, 0}, {0, 1, 0}, {1, 1, 0}}));
  EXPECT_EQ(m.uv(), (std::vector<Vector2>{{0, 0}, {1, 1}, {1, 0}, {0, 0}, {0, 1}, {1, 1}}));
  EXPECT_EQ(m.GetIndices(0), (std::vector<std::uint32_t>{0, 1, 2}));
  EXPECT_EQ(m.GetIndices(1), (std::vector<std::uint32_t>{3, 4, 5}));
  // Every channel keeps one entry per vertex.
  EXPECT_EQ(m.normals().size(), 6u);
  EXPECT_EQ(m.tangents().size(), 6u);
  ASSERT_EQ(m.colors().size(), 6u);
  EXPECT_EQ(m.colors()[4], (Color{1, 1, 1, 1}));
}

TEST(NormalSolverTest, TangentsFollowTheTextureAxesAndDegenerateCoordinatesGiveNone) {
  struct Case {
    const char* name;
    std::vector<Vector2> uv;
    Vector4 tangent;
  } cases[] = {
      {"u along x", {{0, 0}, {1, 0}, {0, 1}}, {1, 0, 0, 1}},
      {"v flipped", {{0, 0}, {1, 0}, {0, -1}}, {1, 0, 0, -1}},
      {"u along y", {{0, 0}, {0, 1}, {1, 0}}, {0, 1, 0, -1}},
      {"degenerate", {{0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}}, {0, 0, 0, 1}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Mesh m;
    m.set_vertices({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}});
    m.set_uv(c.uv);
    m.set_normals({{0, 0, 2}, {0, 0, 2}, {0, 0, 2}});
    m.set_triangles({0, 1, 2});
    NormalSolver::RecalculateTangents(m);
    ASSERT_EQ(m.tangents().size(), 3u);
    for (const Vector4& t : m.tangents()) {
      EXPECT_TRUE(Same(Vector3(t), Vector3(c.tangent)));
      EXPECT_EQ(t.w, c.tangent.w);
    }
  }
}

}  // namespace
