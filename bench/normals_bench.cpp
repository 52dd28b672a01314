// NormalSolver.RecalculateNormals against Assimp's smooth-normals step (aiProcess_GenSmoothNormals)
// on the same 100,000-triangle mesh at the same maximum angle, and the two outputs compared on a
// cube at 0, 60 and 180 degrees. Assimp is a benchmark peer only.

#include <assimp/config.h>
#include <assimp/mesh.h>
#include <assimp/postprocess.h>
#include <assimp/scene.h>
#include <benchmark/benchmark.h>
#include <assimp/Importer.hpp>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <memory>
#include <sstream>
#include <string>

#include "engine/render/mesh.h"
#include "game/effects/effects.h"

using namespace engine;
using Torvane::NormalSolver;
using Torvane::SmoothNormals;

namespace {

constexpr float kAngle = 60;

// A sphere of 250 x 200 quads: 100,000 triangles.
const Mesh& BigMesh() {
  static const std::shared_ptr<Mesh> mesh = Mesh::Sphere(250, 200);
  return *mesh;
}

// The engine's cube turned so that cross(b - a, c - a) points out, as Assimp expects.
std::shared_ptr<Mesh> Cube() {
  auto cube = std::make_shared<Mesh>(*Mesh::Cube());
  std::vector<std::uint32_t> t = cube->triangles();
  for (std::size_t i = 0; i + 2 < t.size(); i += 3) std::swap(t[i + 1], t[i + 2]);
  cube->set_triangles(t);
  return cube;
}

// The mesh as OBJ text without normals; the OBJ importer gives every face corner its own vertex,
// as the solver's unwelding does.
std::string Obj(const Mesh& m) {
  std::ostringstream out;
  out.precision(9);
  for (const Vector3& v : m.vertices()) out << "v " << v.x << ' ' << v.y << ' ' << v.z << '\n';
  const auto t = m.triangles();
  for (std::size_t i = 0; i + 2 < t.size(); i += 3)
    out << "f " << t[i] + 1 << ' ' << t[i + 1] + 1 << ' ' << t[i + 2] + 1 << '\n';
  return out.str();
}

// An importer holding the mesh, ready for the smooth-normals step at the angle.
std::unique_ptr<Assimp::Importer> Import(const Mesh& m, float angle) {
  auto importer = std::make_unique<Assimp::Importer>();
  importer->SetPropertyFloat(AI_CONFIG_PP_GSN_MAX_SMOOTHING_ANGLE, angle);
  const std::string text = Obj(m);
  if (!importer->ReadFileFromMemory(text.data(), text.size(), 0, "obj") ||
      importer->GetScene()->mNumMeshes != 1)
    return nullptr;
  return importer;
}

// Runs the step afresh: the step leaves a mesh that already has normals alone.
const aiMesh* SmoothWithAssimp(Assimp::Importer& importer) {
  aiMesh* mesh = importer.GetScene()->mMeshes[0];
  delete[] mesh->mNormals;
  mesh->mNormals = nullptr;
  importer.ApplyPostProcessing(aiProcess_GenSmoothNormals);
  return importer.GetScene()->mMeshes[0];
}

void BM_NormalSolver(benchmark::State& state) {
  Mesh work;
  for (auto _ : state) {
    state.PauseTiming();
    SmoothNormals::CopyMesh(&BigMesh(), &work);
    state.ResumeTiming();
    NormalSolver::RecalculateNormals(work, kAngle);
    benchmark::DoNotOptimize(work.normals().data());
  }
  state.counters["triangles"] = static_cast<double>(BigMesh().triangles().size() / 3);
}
BENCHMARK(BM_NormalSolver)->Unit(benchmark::kMillisecond);

void BM_AssimpGenSmoothNormals(benchmark::State& state) {
  auto importer = Import(BigMesh(), kAngle);
  if (!importer) {
    state.SkipWithError("Assimp could not read the mesh");
    return;
  }
  for (auto _ : state) benchmark::DoNotOptimize(SmoothWithAssimp(*importer)->mNormals);
  state.counters["triangles"] = importer->GetScene()->mMeshes[0]->mNumFaces;
}
BENCHMARK(BM_AssimpGenSmoothNormals)->Unit(benchmark::kMillisecond);

// The largest difference between the two normals of any corner, and the corners differing by more
// than 0.001. Both give every face its own three corners in face order; within a face the corners
// are matched by position.
struct Agreement {
  float worst = 0;
  int differing = 0;
};
Agreement Compare(const Mesh& ours, const aiMesh& theirs) {
  Agreement a;
  if (theirs.mNumVertices != ours.vertices().size() || !theirs.mNormals) return {1e9f, -1};
  for (unsigned i = 0; i < theirs.mNumVertices; ++i) {
    const aiVector3D& p = theirs.mVertices[i];
    float best = 1e9f;
    for (unsigned j = i - i % 3; j < i - i % 3 + 3; ++j) {
      const Vector3& q = ours.vertices()[j];
      // Assimp's text parsing may land a unit in the last place away from ours.
      if (std::abs(q.x - p.x) + std::abs(q.y - p.y) + std::abs(q.z - p.z) > 1e-6f) continue;
      const aiVector3D& n = theirs.mNormals[i];
      const Vector3 d = ours.normals()[j] - Vector3{n.x, n.y, n.z};
      best = std::min(best, std::sqrt(d.x * d.x + d.y * d.y + d.z * d.z));
    }
    a.worst = std::max(a.worst, best);
    if (best > 1e-3f) ++a.differing;
  }
  return a;
}

void Agree(benchmark::State& state, const Mesh& mesh) {
  const float angle = static_cast<float>(state.range(0));
  Agreement a;
  for (auto _ : state) {
    Mesh ours(mesh);
    NormalSolver::RecalculateNormals(ours, angle);
    auto importer = Import(mesh, angle);
    if (!importer) {
      state.SkipWithError("Assimp could not read the mesh");
      return;
    }
    a = Compare(ours, *SmoothWithAssimp(*importer));
  }
  state.counters["max_difference"] = a.worst;
  state.counters["corners_differing"] = a.differing;
}

void BM_CubeAgreement(benchmark::State& state) {
  Agree(state, *Cube());
}
BENCHMARK(BM_CubeAgreement)->Arg(0)->Arg(60)->Arg(180)->Iterations(1);

void BM_SphereAgreement(benchmark::State& state) {
  Agree(state, BigMesh());
}
BENCHMARK(BM_SphereAgreement)->Arg(60)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
