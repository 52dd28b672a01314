/*
 * Builds the demo's test mesh and draws its controls. Build takes a sphere, appends two cylinders
 * to the same arrays as a pedestal, and derives normals and tangents once all the geometry is in
 * place. The GUI writes the slider's angle straight into the smoothing component and launches the
 * dissolve on a button press.
 */
#include <cmath>
#include <cstdio>

#include "engine/core/field_codec.h"
#include "engine/core/scene_object.h"
#include "engine/render/mesh.h"
#include "engine/render/renderers.h"
#include "engine/ui/gui.h"
#include "game/effects/effects.h"

namespace Torvane {

namespace {

using engine::Vector2;
using engine::Vector3;

// A capped cylinder about the y axis, wound so that cross(b - a, c - a) points out of it.
void AddCylinder(std::vector<Vector3>& v, std::vector<Vector2>& uv, std::vector<std::uint32_t>& t,
                 float radius, float y0, float y1, int segments) {
  constexpr float kTau = 6.28318530718f;
  auto at = [&](int i, float y) {
    // The modulo makes the last column repeat the first exactly: with 20 segments, at(20, y)
    // equals at(0, y), so the seam closes without a rounding gap.
    const float a = kTau * static_cast<float>(i % segments) / static_cast<float>(segments);
    return Vector3{radius * std::cos(a), y, radius * std::sin(a)};
  };
  auto add = [&](Vector3 p, Vector2 w) {
    v.push_back(p);
    uv.push_back(w);
    // The index counts from the start of the shared array, so triangles appended after the
    // sphere's need no added base.
    return static_cast<std::uint32_t>(v.size() - 1);
  };
  // Each segment adds ten vertices of its own: four for the side, two cap centres and four on the
  // rims. Side and caps share none, so they can have different normals at the rim.
  for (int i = 0; i < segments; ++i) {
    // Texture coordinates in world units around and up the side, as on the caps.
    const float u0 = kTau * radius * i / segments, u1 = kTau * radius * (i + 1) / segments;
    // u does not wrap at the seam: for a radius of 0.42 the last segment ends near 2.64, not at 0,
    // which would squeeze the whole texture backwards into one segment.
    const std::uint32_t a = add(at(i, y0), {u0, y0}), b = add(at(i, y1), {u0, y1});
    const std::uint32_t c = add(at(i + 1, y1), {u1, y1}), d = add(at(i + 1, y0), {u1, y0});
    t.insert(t.end(), {a, b, c, a, c, d});
    // The caps are mapped flat, so that the dissolve's noise is not stretched into spokes.
    auto flat = [](Vector3 p) { return Vector2{p.x + 0.5f, p.z + 0.5f}; };
    const std::uint32_t top = add({0, y1, 0}, flat({0, y1, 0})), bottom = add({0, y0, 0}, flat({}));
    const std::uint32_t ti = add(at(i, y1), flat(at(i, y1))),
                        tj = add(at(i + 1, y1), flat(at(i + 1, y1)));
    const std::uint32_t bi = add(at(i, y0), flat(at(i, y0))),
                        bj = add(at(i + 1, y0), flat(at(i + 1, y0)));
    // The top runs from i + 1 to i and the bottom from i to i + 1, so that one faces up and the
    // other down.
    t.insert(t.end(), {top, tj, ti, bottom, bi, bj});
  }
}

}  // namespace

std::shared_ptr<engine::Mesh> ShaderBall::Build(int segments, int rings) {
  // Fewer than three segments enclose no volume, and zero would make the modulo in AddCylinder
  // divide by zero.
  segments = std::max(3, segments);
  rings = std::max(2, rings);
  auto sphere = engine::Mesh::Sphere(segments, rings);
  std::vector<Vector3> v = sphere->vertices();
  std::vector<Vector2> uv = sphere->uv();
  std::vector<std::uint32_t> t = sphere->triangles();
  // Done before the cylinders are appended, so only the sphere is raised.
  for (Vector3& p : v) p.y += 0.12f;
  // The two steps meet at y = -0.56, the narrow one standing on the wide one.
  AddCylinder(v, uv, t, 0.26f, -0.56f, -0.3f, segments);
  AddCylinder(v, uv, t, 0.42f, -0.66f, -0.56f, segments);
  auto m = std::make_shared<engine::Mesh>();
  m->name = "ShaderBall";
  m->set_vertices(std::move(v));
  m->set_uv(std::move(uv));
  m->set_triangles(std::move(t));
  m->RecalculateNormals();
  // Follows the normals because tangents are built against them.
  m->RecalculateTangents();
  return m;
}

void ShaderBall::OnCreate() {
  if (auto* f = gameObject().GetComponent<engine::MeshFilter>())
    f->set_sharedMesh(Build(segments, rings));
}

void EffectsDemo::OnGUI() {
  if (SmoothNormals* smooth = _smooth.TryGet()) {
    char text[64];
    std::snprintf(text, sizeof text, "Smoothing angle: %.0f degrees", smooth->angle);
    engine::GUI::Label(engine::Rect{10, 150, 260, 20}, text);
    smooth->angle =
        engine::GUI::HorizontalSlider(engine::Rect{10, 172, 260, 28}, smooth->angle, 0, 180);
  }
  // A press during a running dissolve starts it over, since the launch resets its clock.
  if (DissolveScript* dissolve = _dissolve.TryGet())
    if (engine::GUI::Button(engine::Rect{10, 215, 150, 50}, "Dissolve")) dissolve->LaunchDissolve();
}

TORVANE_TYPE(ShaderBall, "ShaderBall") {
  t.Field("segments", &ShaderBall::segments);
  t.Field("rings", &ShaderBall::rings);
}
TORVANE_TYPE(EffectsDemo, "EffectsDemo") {
  t.Field("_smooth", &EffectsDemo::_smooth);
  t.Field("_dissolve", &EffectsDemo::_dissolve);
}

}  // namespace Torvane
