/*
 * Recomputes the normals of the meshes under an object for a given angle while leaving the
 * original meshes untouched. On creation each filter with a mesh gets a private working copy, and
 * the originals are kept in lists that share one index with the filter list. Each update compares
 * the angle with the previous one and recomputes the copies in place when it has changed.
 * Destruction hands the originals back and empties the lists.
 */
#include <algorithm>
#include <cmath>
#include <limits>
#include <stdexcept>

#include "engine/core/field_codec.h"
#include "engine/core/scene_object.h"
#include "engine/render/mesh.h"
#include "engine/render/renderers.h"
#include "game/effects/effects.h"

namespace Torvane {

namespace {

// Equal within a millionth of the larger magnitude (or a few of the smallest floats near 0).
bool Approximately(float a, float b) {
  // The comparison is strict, so the small floor is what makes 0 equal to 0. For 60 the tolerance
  // is about 0.00006, so 60.00003 counts as equal and 60.001 does not.
  return std::abs(b - a) < std::max(1e-6f * std::max(std::abs(a), std::abs(b)),
                                    std::numeric_limits<float>::denorm_min() * 8);
}

}  // namespace

void SmoothNormals::CopyMesh(const engine::Mesh* source, engine::Mesh* destination) {
  if (!source) throw std::invalid_argument("CopyMesh: the argument \"source\" is missing");
  if (!destination)
    throw std::invalid_argument("CopyMesh: the argument \"destination\" is missing");
  // Everything is read out first, so that a mesh copied onto itself survives the clear.
  std::vector<engine::Vector3> vertices = source->vertices();
  const int submeshes = source->subMeshCount();
  std::vector<std::vector<std::uint32_t>> indices(submeshes);
  for (int s = 0; s < submeshes; ++s) indices[s] = source->GetIndices(s);
  std::vector<engine::Vector2> uv = source->uv(), uv2 = source->uv2();
  std::vector<engine::Vector3> normals = source->normals();
  std::vector<engine::Vector4> tangents = source->tangents();
  std::vector<engine::Color> colors = source->colors();
  std::string name = source->name;

  destination->Clear();
  destination->name = std::move(name);
  destination->set_vertices(std::move(vertices));
  // The submesh count is set before the indices so that each SetIndices call has a slot to fill.
  destination->set_subMeshCount(submeshes);
  for (int s = 0; s < submeshes; ++s) destination->SetIndices(std::move(indices[s]), s);
  destination->RecalculateBounds();
  destination->set_uv(std::move(uv));
  destination->set_uv2(std::move(uv2));
  destination->set_tangents(std::move(tangents));
  destination->set_normals(std::move(normals));
  destination->set_colors(std::move(colors));
}

void SmoothNormals::OnCreate() {
  for (engine::MeshFilter* mf : gameObject().GetComponentsInChildren<engine::MeshFilter>()) {
    // A filter without a mesh has nothing to smooth and nothing to give back.
    std::shared_ptr<engine::Mesh> drawn = mf->drawnMesh();
    if (!drawn) continue;
    std::shared_ptr<engine::Mesh> shared = mf->sharedMesh();
    auto working = std::make_shared<engine::Mesh>();
    CopyMesh(drawn.get(), working.get());
    mfs.push_back(mf);
    originalMeshes.push_back(shared);
    // Null marks a filter that was drawing its shared mesh, so that OnDestroy restores an instance
    // only where there was one.
    original_instances_.push_back(drawn == shared ? nullptr : drawn);
    // Smooth writes into the filter's shared mesh, so the copy has to stand there before it runs.
    mf->set_sharedMesh(std::move(working));
  }
  Smooth();
}

void SmoothNormals::OnUpdate() {
  if (!Approximately(angle, _lastAngle)) Smooth();
  _lastAngle = angle;
}

void SmoothNormals::OnDestroy() {
  // The working copies go with the filters' last references to them.
  for (std::size_t i = 0; i < mfs.size(); ++i) {
    engine::MeshFilter* mf = mfs[i].TryGet();
    // A filter destroyed before this component needs no restoring.
    if (!mf) continue;
    mf->set_sharedMesh(originalMeshes[i]);
    if (original_instances_[i]) mf->set_mesh(original_instances_[i]);
  }
  mfs.clear();
  originalMeshes.clear();
  original_instances_.clear();
}

void SmoothNormals::Smooth() {
  for (const auto& ref : mfs)
    if (engine::MeshFilter* mf = ref.TryGet())
      if (auto m = mf->sharedMesh()) NormalSolver::RecalculateNormals(*m, angle);
}

TORVANE_TYPE(SmoothNormals, "SmoothNormals") {
  t.Field("angle", &SmoothNormals::angle);
}

}  // namespace Torvane
