// SmoothNormals: working copies on creation, re-smoothing when the angle changes, the filters'
// own meshes back on destroy; CopyMesh.

#include <gtest/gtest.h>

#include <cmath>

#include "engine/core/runtime.h"
#include "engine/core/scene_object.h"
#include "engine/render/mesh.h"
#include "engine/render/renderers.h"
#include "game/effects/effects.h"

using namespace engine;
using Torvane::SmoothNormals;

namespace {

// The hinge of the solver test: two triangles 30 degrees apart on a shared edge, with the
// normals of a flat sheet, so that smoothing shows.
std::shared_ptr<Mesh> Hinge() {
  const float c = std::cos(30 * math::kDeg2Rad), s = std::sin(30 * math::kDeg2Rad);
  auto m = std::make_shared<Mesh>();
  m->name = "Hinge";
  // The last vertex, about (0, -0.866, 0.5), gives the second face the normal (0, 0.5, 0.866), 30
  // degrees from the first face's +z. Four vertices serve six triangle corners here, so an
  // unwelded copy can be told by its count of 6.
  m->set_vertices({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {0, -c, s}});
  m->set_uv({{0, 0}, {1, 0}, {0, 1}, {0, -1}});
  m->set_normals(std::vector<Vector3>(4, Vector3{0, 0, 1}));
  // The second triangle runs along the shared edge the other way, 1 to 0, so that both faces point
  // to the same side. With the order 0, 1, 3 its normal would be reversed and the faces would be
  // 150 degrees apart.
  m->set_triangles({0, 1, 2, 1, 0, 3});
  return m;
}

class SmoothNormalsTest : public ::testing::Test {
 protected:
  // Ball (filter) with an active child (filter) and an inactive child (filter), all on one
  // shared hinge; the behaviour is created when the ball becomes active.
  SmoothNormals& Build(float angle) {
    ball = &CreateObject("Ball");
    // The ball stays inactive until the behaviour has its angle, since activation creates the
    // behaviour, and that already copies and smooths the meshes.
    ball->SetActive(false);
    ball->AddComponent<MeshFilter>().set_sharedMesh(original);
    SceneObject& child = CreateObject("Child", &ball->transform());
    child.AddComponent<MeshFilter>().set_sharedMesh(original);
    hidden = &CreateObject("Hidden", &ball->transform());
    hidden->AddComponent<MeshFilter>().set_sharedMesh(original);
    // Switched off on its own account, so activating the ball later does not bring it back.
    hidden->SetActive(false);
    auto& smooth = ball->AddComponent<SmoothNormals>();
    smooth.angle = angle;
    ball->SetActive(true);
    return smooth;
  }
  // Corner 0 belongs to the flat face and lies on the shared edge. Its y is 0 while it keeps its
  // face normal and about 0.26 once averaged with the turned face, so 0.1 separates the two cases.
  static float EdgeNormalY(const MeshFilter& f) { return f.sharedMesh()->normals()[0].y; }

  Runtime rt;
  std::shared_ptr<Mesh> original = Hinge();
  // A copy by value, taken before a behaviour exists, to show later that the shared mesh was not
  // written to. It reads the member above it and must stay declared after it.
  const std::vector<Vector3> original_normals = original->normals();
  SceneObject* ball = nullptr;
  SceneObject* hidden = nullptr;
};

TEST_F(SmoothNormalsTest, CreationGivesActiveFiltersSmoothedCopiesAndLeavesTheOriginalAlone) {
  SmoothNormals& smooth = Build(60);
  ASSERT_EQ(smooth.filters().size(), 2u) << "the inactive child is not collected";
  for (const auto& f : smooth.filters()) {
    EXPECT_NE(f->sharedMesh(), original);
    EXPECT_EQ(f->sharedMesh()->name, "Hinge");
    EXPECT_EQ(f->sharedMesh()->vertices().size(), 6u);
    EXPECT_GT(EdgeNormalY(*f), 0.1f) << "the edge corner is averaged with the turned face";
  }
  // Both filters started on the same mesh, yet each gets a copy of its own.
  EXPECT_NE(smooth.filters()[0]->sharedMesh(), smooth.filters()[1]->sharedMesh());
  EXPECT_EQ(hidden->GetComponent<MeshFilter>()->sharedMesh(), original);
  EXPECT_EQ(original->normals(), original_normals);
  EXPECT_EQ(original->vertices().size(), 4u);
  // The last angle starts at 0, so a non-zero angle smooths once more in the first frame.
  const int version = smooth.filters()[0]->sharedMesh()->version();
  rt.Step(1.0f / 60);
  EXPECT_GT(smooth.filters()[0]->sharedMesh()->version(), version);
  EXPECT_FLOAT_EQ(smooth.lastAngle(), 60);
}

TEST_F(SmoothNormalsTest, ChangingTheAngleReSmoothsInThatFrameAndOnlyThen) {
  // 0 is also where the last angle starts, so the first frame sees no change of angle.
  SmoothNormals& smooth = Build(0);
  MeshFilter& f = *smooth.filters()[0];
  EXPECT_FLOAT_EQ(EdgeNormalY(f), 0) << "flat at 0 degrees";
  rt.Step(1.0f / 60);
  const int version = f.sharedMesh()->version();
  rt.Step(1.0f / 60);
  EXPECT_EQ(f.sharedMesh()->version(), version) << "no change, no work";

  smooth.angle = 45;
  // The faces are 30 degrees apart, so 45 averages the edge corners and 20 below separates them
  // again. Getting back to flat shows that each pass starts from the faces, not from the previous
  // normals.
  rt.Step(1.0f / 60);
  EXPECT_GT(EdgeNormalY(f), 0.1f);
  smooth.angle = 20;
  rt.Step(1.0f / 60);
  EXPECT_FLOAT_EQ(EdgeNormalY(f), 0) << "30 degrees apart is beyond 20";
  // A change within a millionth is no change.
  smooth.angle = 20.000001f;
  const int before = f.sharedMesh()->version();
  rt.Step(1.0f / 60);
  EXPECT_EQ(f.sharedMesh()->version(), before);
  EXPECT_FLOAT_EQ(smooth.lastAngle(), 20.000001f);
}

TEST_F(SmoothNormalsTest, DestroyGivesEveryFilterItsOwnMeshBack) {
  SmoothNormals& smooth = Build(60);
  std::vector<MeshFilter*> filters;
  // Weak pointers, so that the test itself does not keep the working copies alive. They are
  // gathered before Destroy because the behaviour's filter list goes with it.
  std::vector<std::weak_ptr<Mesh>> working;
  for (const auto& f : smooth.filters()) {
    filters.push_back(f.Get());
    working.push_back(f->sharedMesh());
  }
  Destroy(smooth);
  rt.Step(1.0f / 60);
  // Only the behaviour was destroyed; the filters live on with their objects, so these plain
  // pointers are still valid.
  for (MeshFilter* f : filters) EXPECT_EQ(f->sharedMesh(), original);
  for (const auto& w : working) EXPECT_TRUE(w.expired()) << "the working copies are released";
  EXPECT_EQ(original->normals(), original_normals);
}

TEST_F(SmoothNormalsTest, DestroyingTheWholeObjectReleasesTheWorkingCopies) {
  SmoothNormals& smooth = Build(60);
  std::vector<std::weak_ptr<Mesh>> working;
  for (const auto& f : smooth.filters()) working.push_back(f->sharedMesh());
  Destroy(*ball);
  rt.Step(1.0f / 60);
  for (const auto& w : working) EXPECT_TRUE(w.expired());
  // The count drops to 1 only when the three filters and the behaviour's list of originals have
  // all let go, including the inactive child that was never collected.
  EXPECT_EQ(original.use_count(), 1) << "nothing but the test holds the original";
  EXPECT_EQ(original->normals(), original_normals);
}

TEST(CopyMeshTest, CopiesEveryChannelAndNamesTheMissingArgument) {
  Mesh src;
  src.name = "Source";
  src.set_vertices({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {1, 1, 0}});
  src.set_subMeshCount(2);
  src.SetIndices({0, 1, 2}, 0);
  src.SetIndices({1, 3, 2}, 1);
  src.set_uv({{0, 0}, {1, 0}, {0, 1}, {1, 1}});
  src.set_uv2({{0, 0}, {2, 0}, {0, 2}, {2, 2}});
  src.set_normals(std::vector<Vector3>(4, Vector3{0, 0, -1}));
  src.set_tangents(std::vector<Vector4>(4, Vector4{1, 0, 0, 1}));
  src.set_colors(std::vector<Color>(4, Color{1, 0, 0, 1}));
  Mesh dst;
  // The destination starts with a vertex of its own, so the checks below fail if the copy appends
  // instead of replacing.
  dst.set_vertices({{9, 9, 9}});
  SmoothNormals::CopyMesh(&src, &dst);
  EXPECT_EQ(dst.name, "Source");
  EXPECT_EQ(dst.vertices(), src.vertices());
  ASSERT_EQ(dst.subMeshCount(), 2);
  EXPECT_EQ(dst.GetIndices(1), src.GetIndices(1));
  EXPECT_EQ(dst.uv(), src.uv());
  EXPECT_EQ(dst.uv2(), src.uv2());
  EXPECT_EQ(dst.normals(), src.normals());
  EXPECT_EQ(dst.tangents(), src.tangents());
  EXPECT_EQ(dst.colors(), src.colors());
  // The bounds must come from the copied vertices, which span 1 by 1 by 0. The old vertex at (9,
  // 9, 9) would stretch them if it still counted.
  EXPECT_EQ(dst.bounds().size, (Vector3{1, 1, 0}));
  // Source and destination are the same mesh here, so a copy that cleared the destination before
  // reading would lose everything.
  SmoothNormals::CopyMesh(&dst, &dst);
  EXPECT_EQ(dst.vertices(), src.vertices()) << "a mesh copied onto itself is unchanged";

  auto message = [](const Mesh* s, Mesh* d) -> std::string {
    try {
      SmoothNormals::CopyMesh(s, d);
    } catch (const std::invalid_argument& e) {
      return e.what();
    }
    // Returned when nothing was thrown. It contains neither argument name, so the searches below
    // fail in that case too.
    return "no error";
  };
  EXPECT_NE(message(nullptr, &dst).find("\"source\""), std::string::npos);
  EXPECT_NE(message(&src, nullptr).find("\"destination\""), std::string::npos);
  EXPECT_EQ(dst.vertices(), src.vertices()) << "a failed copy changes nothing";
}

}  // namespace
