#pragma once
// Visual effect helpers that authors put on scene objects; no game code refers to them.
//   NormalSolver     unwelding, angle-limited smoothed normals and tangents of a mesh
//   SmoothNormals    gives the meshes under it smoothed working copies, originals back on destroy
//   DissolveScript   drives "_Dissolve" on every material under it, with an optional particle burst
//   DemoRotator, DemoScript, DestroyOnStart, DisableRenderersOnStart: small scene behaviours

#include <memory>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/object.h"
#include "engine/math/math.h"

namespace engine {
class Mesh;
class MeshFilter;
class MeshRenderer;
class SkinnedMeshRenderer;
class Material;
class ParticleSystem;
class Light;
class SceneObject;
}  // namespace engine

namespace Torvane {

class NormalSolver {
 public:
  // Unwelds the mesh, regenerates its tangents, and gives every triangle corner the average of
  // the face normals at its position whose faces lie within angle degrees of its own face.
  static void RecalculateNormals(engine::Mesh& mesh, float angle);
  // One vertex per triangle corner, numbered in submesh and triangle order; positions, first
  // texture coordinates and normals follow their corners. Then RecalculateTangents.
  static void UnweldVertices(engine::Mesh& mesh);
  // Per-triangle tangent directions (Lengyel), orthonormalised against the normals.
  static void RecalculateTangents(engine::Mesh& mesh);
};

class SmoothNormals : public engine::Behaviour {
 public:
  float angle = 0;  // degrees

  // Copies positions, submeshes, both texture channels, normals, tangents and colours, and the
  // name. Throws std::invalid_argument naming the missing argument.
  static void CopyMesh(const engine::Mesh* source, engine::Mesh* destination);

  void OnCreate() override;
  void OnUpdate() override;
  void OnDestroy() override;

  const std::vector<engine::Ref<engine::MeshFilter>>& filters() const { return mfs; }
  const std::vector<std::shared_ptr<engine::Mesh>>& originals() const { return originalMeshes; }
  float lastAngle() const { return _lastAngle; }

 private:
  void Smooth();
  std::vector<engine::Ref<engine::MeshFilter>> mfs;
  std::vector<std::shared_ptr<engine::Mesh>> originalMeshes;
  std::vector<std::shared_ptr<engine::Mesh>> original_instances_;  // a filter's own copy, if any
  float _lastAngle = 0;
};

class DissolveScript : public engine::Behaviour {
 public:
  void LaunchDissolve();
  void OnStart() override;
  void OnUpdate() override;

  bool isDissolving() const { return action; }
  float elapsed() const { return time; }

  std::vector<engine::Ref<engine::MeshRenderer>> mesh;
  std::vector<engine::Ref<engine::SkinnedMeshRenderer>> skinMesh;
  engine::Ref<engine::ParticleSystem> particles;
  float startDissolveValue = 0;
  float endDissolveValue = 0;
  float delay = 0;  // seconds the dissolve takes

 private:
  void Apply(std::vector<std::shared_ptr<engine::Material>> const& materials, float amount);
  std::vector<std::shared_ptr<engine::Material>> matGrp;
  float time = 0;
  bool action = false;
};

class DemoRotator : public engine::Behaviour {
 public:
  float speed = 50;  // degrees per second about the object's own vertical axis
  void OnUpdate() override;
};

class DemoScript : public engine::Behaviour {
 public:
  void OnUpdate() override;
  void OnGUI() override;
  bool pointLightOn() const { return activAddlight; }

  engine::Ref<engine::MeshRenderer> shaderball;
  engine::Ref<engine::Light> mainLight;
  engine::Ref<engine::SceneObject> addlight;

 private:
  bool activAddlight = false;
};

class DestroyOnStart : public engine::Behaviour {
 public:
  void OnStart() override;
};

class DisableRenderersOnStart : public engine::Behaviour {
 public:
  void OnStart() override;
};

// Demo scene pieces.

// Gives the mesh filter on its object a generated shader ball when created: a sphere on a
// two-step pedestal, so that curved faces smooth and the pedestal's right-angled rims stay sharp.
// Put it before SmoothNormals on the object.
class ShaderBall : public engine::Behaviour {
 public:
  int segments = 20, rings = 14;
  void OnCreate() override;
  static std::shared_ptr<engine::Mesh> Build(int segments, int rings);
};

// The effects scene's own controls: the smoothing angle slider and the dissolve button.
class EffectsDemo : public engine::Behaviour {
 public:
  engine::Ref<SmoothNormals> _smooth;
  engine::Ref<DissolveScript> _dissolve;
  void OnGUI() override;
};

}  // namespace Torvane
