/*
 * Fills the active scene with objects whose positions, angles and colours all come from loop
 * indices, so the same arguments lay out the same scene each time. Build makes the camera, the
 * lights, the meshes and then the canvas, in that order, and needs a current runtime. UiElement
 * makes each child of the canvas and hands back its rect, on whose object Build then hangs the
 * images, texts and buttons.
 */
#pragma once
// A busy scene shared by the rendering tests and benchmarks: a grid of meshes (cubes, cylinders,
// spheres and extruded plate outlines) under a sun and point lights, and a full UI canvas of
// panels, texts and buttons at the reference size 1080 x 1920.

#include <string>

#include "engine/core/scene_object.h"
#include "engine/gfx/camera.h"
#include "engine/render/light.h"
#include "engine/render/renderers.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
#include "engine/ui/graphic.h"
#include "engine/ui/rect_transform.h"

namespace stress {

// Equal anchors give a fixed size around a point. Anchors of {0, 0} and {1, 1} with a zero size
// stretch the element over its parent.
inline engine::RectTransform& UiElement(engine::SceneObject& parent, const std::string& name,
                                        engine::Vector2 amin, engine::Vector2 amax,
                                        engine::Vector2 pos, engine::Vector2 size) {
  engine::SceneObject& o = engine::CreateObject(name, &parent.transform());
  auto& r = o.AddComponent<engine::RectTransform>();
  r.SetAnchors(amin, amax);
  r.anchoredPosition = pos;
  r.sizeDelta = size;
  return r;
}

// Builds the scene in the current runtime's active scene.
inline void Build(int meshes = 500, int uiRows = 12) {
  using namespace engine;
  SceneObject& cam = CreateObject("Main Camera");
  cam.set_tag("MainCamera");
  cam.transform().set_position({0, 0, -30});
  auto& c = cam.AddComponent<Camera>();
  c.set_fieldOfView(60);
  SceneObject& sun = CreateObject("Sun");
  sun.transform().set_eulerAngles({30, 20, 0});
  sun.AddComponent<Light>().intensity = 0.8f;
  for (int i = 0; i < 4; ++i) {
    SceneObject& lamp = CreateObject("Lamp" + std::to_string(i));
    lamp.transform().set_position({-8.0f + 5.0f * i, 4, -3});
    auto& l = lamp.AddComponent<Light>();
    l.type = LightType::Point;
    l.range = 12;
  }
  // The four shapes are made once and shared by all the mesh filters, so more meshes add objects
  // but no geometry.
  const std::shared_ptr<Mesh> shapes[4] = {
      Mesh::Cube(), Mesh::Cylinder(), Mesh::Sphere(),
      Mesh::ExtrudePolygon({{0, 0}, {1, 0}, {1, 0.3f}, {0.3f, 0.3f}, {0.3f, 1}, {0, 1}}, 0.2f)};
  const int cols = 25;
  for (int i = 0; i < meshes; ++i) {
    SceneObject& o = CreateObject("Mesh" + std::to_string(i));
    // With 500 meshes the 25 columns make 20 rows: x runs from -18 to 18 and y from -14 to 14.5.
    o.transform().set_position(
        {-18.0f + 1.5f * (i % cols), -14.0f + 1.5f * (i / cols), static_cast<float>(i % 3)});
    o.transform().set_eulerAngles({15.0f * (i % 7), 20.0f * (i % 5), 0});
    o.AddComponent<MeshFilter>().set_sharedMesh(shapes[i % 4]);
    auto& r = o.AddComponent<MeshRenderer>();
    r._color = {0.3f + 0.1f * (i % 7), 0.2f + 0.15f * (i % 5), 0.9f - 0.1f * (i % 6), 1};
  }
  SceneObject& canvas = CreateObject("Canvas");
  canvas.AddComponent<RectTransform>();
  auto& scaler = canvas.AddComponent<CanvasScaler>();
  scaler.uiScaleMode = ScaleMode::ScaleWithScreenSize;
  scaler.referenceResolution = {1080, 1920};
  canvas.AddComponent<Canvas>();
  UiElement(canvas, "Cover", {0, 0}, {1, 1}, {0, 0}, {0, 0})
      .gameObject()
      .AddComponent<Image>()
      .color = {0, 0, 0, 0.1f};
  for (int row = 0; row < uiRows; ++row)
    for (int col = 0; col < 3; ++col) {
      // Panels of 320 x 120 at steps of 340 and 140 leave gaps of 20. Twelve rows run from y = 800
      // down to -740, inside the canvas's half height of 960.
      const Vector2 at{-340.0f + 340 * col, 800.0f - 140 * row};
      auto& panel = UiElement(canvas, "Panel", {0.5f, 0.5f}, {0.5f, 0.5f}, at, {320, 120});
      panel.gameObject().AddComponent<Image>().color = {0.2f, 0.25f, 0.3f, 0.9f};
      if (col == 2) panel.gameObject().AddComponent<Button>();
      auto& label = UiElement(panel.gameObject(), "Label", {0, 0}, {1, 1}, {0, 0}, {0, 0});
      label.gameObject().AddComponent<Text>().text =
          "Row " + std::to_string(row) + " / " + std::to_string(col);
    }
}

}  // namespace stress
