// The renderer draws a lit scene with depth and the UI over it into an offscreen target; the
// screenshot holds the same pixels.

#include <stb_image.h>

#include <cstring>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "engine/gfx/texture.h"
#include "engine/render/light.h"
#include "engine/render/renderers.h"
#include "engine/ui/canvas.h"
#include "engine/ui/graphic.h"
#include "engine/ui/rect_transform.h"
#include "tests/common/scratch_dir.h"
#include "tests/common/stress_scene.h"
#include "tests/engine/render/gl_fixture.h"

using namespace engine;

namespace {

MeshRenderer& AddMesh(const char* name, std::shared_ptr<Mesh> mesh, Vector3 pos, Color color,
                      float scale = 1) {
  SceneObject& o = CreateObject(name);
  o.transform().set_position(pos);
  o.transform().set_localScale({scale, scale, scale});
  o.AddComponent<MeshFilter>().set_sharedMesh(std::move(mesh));
  auto& r = o.AddComponent<MeshRenderer>();
  auto m = std::make_shared<Material>();
  m->color = color;
  r.set_sharedMaterial(m);
  return r;
}

Light& AddSun(float intensity) {
  SceneObject& o = CreateObject("Sun");
  auto& l = o.AddComponent<Light>();  // shines along +z, into the screen
  l.intensity = intensity;
  return l;
}

constexpr float kAmbient = 0.35f;

TEST_F(GlFixture, ALitCubeAPolygonAndAUiImageShowTheirColours) {
  MakeCamera();
  AddSun(0.5f);
  const float lit = kAmbient + 0.5f;  // a face turned to the light
  AddMesh("Cube", Mesh::Cube(), {-2.5f, 2.5f, 0}, {0.8f, 0.2f, 0.2f, 1}, 2);
  // An L-shaped (concave) plate outline.
  AddMesh("Plate", Mesh::ExtrudePolygon({{0, 0}, {4, 0}, {4, 1}, {1, 1}, {1, 4}, {0, 4}}, 0.2f),
          {0.5f, -4.5f, 0}, {0.2f, 0.8f, 0.2f, 1});
  SceneObject& canvas = CreateObject("Canvas");
  canvas.AddComponent<RectTransform>();
  canvas.AddComponent<Canvas>();
  SceneObject& icon = CreateObject("Icon", &canvas.transform());
  auto& rt = icon.AddComponent<RectTransform>();
  rt.SetAnchors({1, 1}, {1, 1});
  rt.pivot = {1, 1};
  rt.sizeDelta = {40, 40};
  icon.AddComponent<Image>().color = {1, 1, 0, 1};

  ASSERT_TRUE(Graphics::current().RenderFrame());
  // Checked on the written picture, whose rows run top first.
  const torvane_test::ScratchDir dir;
  const std::filesystem::path file = dir / "scene.png";
  std::string err;
  ASSERT_TRUE(Graphics::current().SaveScreenshot(file.string(), &err)) << err;
  int w = 0, h = 0, n = 0;
  stbi_uc* png = stbi_load(file.string().c_str(), &w, &h, &n, 4);
  ASSERT_TRUE(png);
  ASSERT_EQ(w, kW);
  ASSERT_EQ(h, kH);
  auto at = [&](int x, int y) {  // y from the bottom
    const stbi_uc* p = png + ((h - 1 - y) * w + x) * 4;
    return Color{p[0] / 255.0f, p[1] / 255.0f, p[2] / 255.0f, p[3] / 255.0f};
  };
  EXPECT_TRUE(Near(at(Px(-2.5f), Px(2.5f)), {0.8f * lit, 0.2f * lit, 0.2f * lit, 1}));
  EXPECT_TRUE(Near(at(Px(1), Px(-4)), {0.2f * lit, 0.8f * lit, 0.2f * lit, 1}))
      << "the plate's foot";
  EXPECT_TRUE(Near(at(Px(1), Px(-1)), {0.2f * lit, 0.8f * lit, 0.2f * lit, 1}))
      << "the plate's upright";
  EXPECT_TRUE(Near(at(Px(3), Px(-2)), {0, 0, 0.2f, 1})) << "inside the L's corner: empty";
  EXPECT_TRUE(Near(at(kW - 10, kH - 10), {1, 1, 0, 1})) << "the UI image, top right";
  EXPECT_TRUE(Near(at(kW - 50, kH - 10), {0, 0, 0.2f, 1})) << "just left of the image";
  stbi_image_free(png);
}

TEST_F(GlFixture, NearerObjectsHideFartherOnesWhateverTheirOrder) {
  MakeCamera();
  AddSun(0.5f);
  const float lit = kAmbient + 0.5f;
  // Drawn first but in front; then a big quad behind it, then a small one in front of both.
  AddMesh("Front", Mesh::Cube(), {0, 0, -1}, {1, 1, 1, 1}, 2);
  AddMesh("Back", Mesh::Quad(), {0, 0, 2}, {0, 0, 1, 1}, 6);
  AddMesh("Frontmost", Mesh::Quad(), {2, 2, -3}, {1, 0, 0, 1}, 1);
  ASSERT_TRUE(Graphics::current().RenderFrame());
  const Graphics& g = Graphics::current();
  EXPECT_TRUE(Near(g.ReadPixel(Px(0), Px(0)), {lit, lit, lit, 1}));
  EXPECT_TRUE(Near(g.ReadPixel(Px(-2.5f), Px(-2.5f)), {0, 0, lit, 1}));
  EXPECT_TRUE(Near(g.ReadPixel(Px(2), Px(2)), {lit, 0, 0, 1}));
}

TEST_F(GlFixture, MaterialInstancesDissolveAndPointLights) {
  MakeCamera();
  auto shared = std::make_shared<Material>();
  shared->color = {0.5f, 0.5f, 0.5f, 1};
  MeshRenderer& a = AddMesh("A", Mesh::Quad(), {-2.5f, 0, 0}, {}, 4);
  MeshRenderer& b = AddMesh("B", Mesh::Quad(), {2.5f, 0, 0}, {}, 4);
  a.set_sharedMaterial(shared);
  b.set_sharedMaterial(shared);
  b.material().SetFloat("_Dissolve", 1);  // b's own copy: gone entirely
  EXPECT_EQ(shared->GetFloat("_Dissolve"), 0.0f);
  SceneObject& lamp = CreateObject("Lamp");
  lamp.transform().set_position({-2.5f, 0, -1});
  auto& point = lamp.AddComponent<Light>();
  point.type = LightType::Point;
  point.intensity = 2;
  point.range = 100;
  ASSERT_TRUE(Graphics::current().RenderFrame());
  const Graphics& g = Graphics::current();
  const Color lamp_lit = g.ReadPixel(Px(-2.5f), Px(0));
  EXPECT_GT(lamp_lit.r, 0.5f * kAmbient + 0.3f) << "the point light adds to the ambient";
  EXPECT_TRUE(Near(g.ReadPixel(Px(2.5f), Px(0)), {0, 0, 0.2f, 1})) << "dissolved away";

  b.material().SetFloat("_Dissolve", 0);
  point.set_enabled(false);
  ASSERT_TRUE(Graphics::current().RenderFrame());
  const float c = 0.5f * kAmbient;
  EXPECT_TRUE(Near(g.ReadPixel(Px(2.5f), Px(0)), {c, c, c, 1}));
}

TEST_F(GlFixture, HalfDissolvedSurfaceShowsGapsABurningEdgeAndTheSurface) {
  MakeCamera();
  MeshRenderer& r = AddMesh("Half", Mesh::Quad(), {0, 0, 0}, {0.5f, 0.5f, 0.5f, 1}, 8);
  r.material().SetFloat("_Dissolve", 0.5f);
  ASSERT_TRUE(Graphics::current().RenderFrame());
  const Graphics& g = Graphics::current();
  int gaps = 0, edge = 0, surface = 0;
  for (float y = -3.5f; y <= 3.5f; y += 0.1f)
    for (float x = -3.5f; x <= 3.5f; x += 0.1f) {
      const Color c = g.ReadPixel(Px(x), Px(y));
      if (Near(c, {0, 0, 0.2f, 1}))
        ++gaps;
      else if (c.r > 0.9f && c.r > c.b + 0.4f)
        ++edge;  // brighter than any lit grey
      else if (Near(c, {0.5f * kAmbient, 0.5f * kAmbient, 0.5f * kAmbient, 1}))
        ++surface;
    }
  EXPECT_GT(gaps, 300);
  EXPECT_GT(edge, 100);
  EXPECT_GT(surface, 300);
}

TEST_F(GlFixture, TranslucentMeshesLeaveTheFrameOpaque) {
  MakeCamera();
  AddMesh("Glass", Mesh::Quad(), {0, 0, 0}, {1, 0, 0, 0.45f}, 4);
  AddMesh("Haze", Mesh::Quad(), {1, 0, -1}, {0, 1, 0, 0.3f}, 4);
  ASSERT_TRUE(Graphics::current().RenderFrame());
  const Graphics& g = Graphics::current();
  for (float x : {-4.f, 0.f, 1.f, 2.5f})
    EXPECT_NEAR(g.ReadPixel(Px(x), Px(0)).a, 1.0f, 0.002f) << "at x = " << x;
  const Color glass = g.ReadPixel(Px(-1.5f), Px(0));
  EXPECT_NEAR(glass.r, kAmbient * 0.45f, 0.02f) << "the colour still blends";
}

TEST_F(GlFixture, ScreenshotsAreWrittenTopRowFirst) {
  MakeCamera({0, 0, 0, 1});
  AddMesh("Top", Mesh::Quad(), {0, 4, 0}, {1, 0, 0, 1}, 2)._shader = "Unlit";
  auto unlit = std::make_shared<Material>("Unlit");
  unlit->color = {1, 0, 0, 1};
  FindFirstObjectByType<MeshRenderer>()->set_sharedMaterial(unlit);
  ASSERT_TRUE(Graphics::current().RenderFrame());
  const torvane_test::ScratchDir dir;
  const std::filesystem::path file = dir / "render.png";
  std::string err;
  ASSERT_TRUE(Graphics::current().SaveScreenshot(file.string(), &err)) << err;
  int w = 0, h = 0, n = 0;
  stbi_uc* px = stbi_load(file.string().c_str(), &w, &h, &n, 4);
  ASSERT_TRUE(px);
  EXPECT_EQ(w, kW);
  EXPECT_EQ(h, kH);
  EXPECT_EQ(px[(5 * w + w / 2) * 4 + 0], 255) << "red near the top of the image";
  EXPECT_EQ(px[((h - 5) * w + w / 2) * 4 + 0], 0) << "black near the bottom";
  stbi_image_free(px);
}

// The fast encoder must still write every pixel exactly, alpha too, at odd sizes; a path it
// cannot write is an error, not a half-written file.
TEST(PngTest, ReadsBackExactlyTopRowFirst) {
  const torvane_test::ScratchDir dir;
  for (auto [w, h] : {std::pair{1, 1}, {3, 2}, {257, 31}}) {
    std::vector<std::uint8_t> rgba(static_cast<size_t>(w) * h * 4);
    unsigned seed = static_cast<unsigned>(w * 131 + h);
    for (auto& b : rgba) b = static_cast<std::uint8_t>((seed = seed * 1103515245u + 12345u) >> 16);
    const std::string file = dir / ("p" + std::to_string(w) + ".png");
    std::string err;
    ASSERT_TRUE(WritePng(file, rgba, w, h, &err)) << err;
    int rw = 0, rh = 0, n = 0;
    stbi_uc* px = stbi_load(file.c_str(), &rw, &rh, &n, 4);
    ASSERT_TRUE(px) << file;
    ASSERT_EQ(rw, w);
    ASSERT_EQ(rh, h);
    EXPECT_EQ(n, 4);
    for (int y = 0; y < h; ++y)  // ours run bottom first
      ASSERT_EQ(0, std::memcmp(px + static_cast<size_t>(y) * w * 4,
                               rgba.data() + static_cast<size_t>(h - 1 - y) * w * 4,
                               static_cast<size_t>(w) * 4))
          << w << "x" << h << ", row " << y;
    stbi_image_free(px);
  }
  std::string err;
  EXPECT_FALSE(WritePng(dir / "no/such/dir.png", std::vector<std::uint8_t>(4), 1, 1, &err));
  EXPECT_FALSE(err.empty());
  EXPECT_FALSE(WritePng(dir / "short.png", std::vector<std::uint8_t>(3), 1, 1, &err));
}

}  // namespace

namespace {

TEST_F(GlFixture, TheStressSceneDrawsEveryMeshAndEveryUiElement) {
  Application::set_contentPath(TORVANE_SOURCE_DIR "/content");
  stress::Build(60, 2);
  rt.Step(1.0f / 60);
  ASSERT_TRUE(Graphics::current().RenderFrame());
  // 60 meshes; the cover, 6 panels and 6 labels.
  EXPECT_EQ(Graphics::current().drawCalls(), 60 + 1 + 6 + 6);
  FindFirstObjectByType<Canvas>()->gameObject().SetActive(false);
  ASSERT_TRUE(Graphics::current().RenderFrame());
  EXPECT_EQ(Graphics::current().drawCalls(), 60);
}

}  // namespace

namespace {

TEST_F(GlFixture, CameraAndWorldCanvasesAreDrawnInTheSceneWithDepth) {
  Camera& cam = MakeCamera();
  // A camera canvas 5 units in front of the camera (world z = -5), filled white.
  SceneObject& cc = CreateObject("CameraCanvas");
  cc.AddComponent<RectTransform>();
  auto& canvas = cc.AddComponent<Canvas>();
  canvas.renderMode = RenderMode::ScreenSpaceCamera;
  canvas.worldCamera = &cam;
  canvas.planeDistance = 5;
  SceneObject& fill = CreateObject("Fill", &cc.transform());
  fill.AddComponent<RectTransform>().SetAnchors({0, 0}, {1, 1});
  fill.GetComponent<RectTransform>()->sizeDelta = {0, 0};
  fill.AddComponent<Image>().color = {1, 1, 1, 1};
  // A red quad nearer than the canvas hides it; a blue one farther is hidden by it.
  auto unlit = [](Color c) {
    auto m = std::make_shared<Material>("Unlit");
    m->color = c;
    return m;
  };
  AddMesh("Near", Mesh::Quad(), {-2.5f, 0, -7}, {}, 2).set_sharedMaterial(unlit({1, 0, 0, 1}));
  AddMesh("Far", Mesh::Quad(), {2.5f, 0, 0}, {}, 2).set_sharedMaterial(unlit({0, 0, 1, 1}));
  // A world canvas 2 x 2 units at z = -8, in front of everything, green.
  SceneObject& wc = CreateObject("WorldCanvas");
  wc.transform().set_position({0, 3, -8});
  wc.AddComponent<RectTransform>().sizeDelta = {2, 2};
  auto& world = wc.AddComponent<Canvas>();
  world.renderMode = RenderMode::WorldSpace;
  world.worldCamera = &cam;
  SceneObject& sq = CreateObject("Square", &wc.transform());
  auto& sr = sq.AddComponent<RectTransform>();
  sr.SetAnchors({0, 0}, {1, 1});
  sr.sizeDelta = {0, 0};
  sq.AddComponent<Image>().color = {0, 1, 0, 1};

  ASSERT_TRUE(Graphics::current().RenderFrame());
  const Graphics& g = Graphics::current();
  EXPECT_TRUE(Near(g.ReadPixel(Px(-2.5f), Px(0)), {1, 0, 0, 1}));
  EXPECT_TRUE(Near(g.ReadPixel(Px(2.5f), Px(0)), {1, 1, 1, 1}));
  EXPECT_TRUE(Near(g.ReadPixel(Px(0), Px(-3)), {1, 1, 1, 1}));
  EXPECT_TRUE(Near(g.ReadPixel(Px(0), Px(3)), {0, 1, 0, 1}));
  EXPECT_TRUE(Near(g.ReadPixel(Px(1.5f), Px(3)), {1, 1, 1, 1})) << "outside the world canvas";
}

}  // namespace

namespace {

TEST_F(GlFixture, SpritesAndMaterialTexturesAreUploadedTheRightWayUp) {
  MakeCamera();
  // Two pixels wide, two high, given top row first: red over blue on the left, green on the right.
  const std::uint8_t px[] = {255, 0, 0, 255, 0, 255, 0, 255, 0, 0, 255, 255, 0, 255, 0, 255};
  auto tex = Texture2D::FromRGBA(2, 2, px);
  EXPECT_TRUE(Near(tex->GetPixel(0, 0), {0, 0, 1, 1})) << "pixel rows count from the bottom";
  auto quad = std::make_shared<Material>("Unlit");
  quad->mainTexture = tex;
  AddMesh("Textured", Mesh::Quad(), {0, 0, 0}, {}, 8).set_sharedMaterial(quad);
  SceneObject& canvas = CreateObject("Canvas");
  canvas.AddComponent<RectTransform>();
  canvas.AddComponent<Canvas>();
  SceneObject& icon = CreateObject("Icon", &canvas.transform());
  auto& rt = icon.AddComponent<RectTransform>();
  rt.SetAnchors({0, 0}, {0, 0});
  rt.pivot = {0, 0};
  rt.sizeDelta = {40, 40};
  icon.AddComponent<Image>().set_sprite(std::make_shared<Sprite>(tex, Rect{0, 0, 2, 2}));
  ASSERT_TRUE(Graphics::current().RenderFrame());
  const Graphics& g = Graphics::current();
  EXPECT_TRUE(Near(g.ReadPixel(Px(-2), Px(2)), {1, 0, 0, 1}, 0.1f));
  EXPECT_TRUE(Near(g.ReadPixel(Px(-2), Px(-2)), {0, 0, 1, 1}, 0.1f));
  EXPECT_TRUE(Near(g.ReadPixel(Px(2), Px(2)), {0, 1, 0, 1}, 0.1f));
  EXPECT_TRUE(Near(g.ReadPixel(5, 35), {1, 0, 0, 1}, 0.1f)) << "the sprite's top left";
  EXPECT_TRUE(Near(g.ReadPixel(5, 5), {0, 0, 1, 1}, 0.1f)) << "the sprite's bottom left";
}

}  // namespace

namespace {

TEST_F(GlFixture, SkinnedMeshRenderersDrawTheirOwnMeshAndHiddenRenderersNothing) {
  MakeCamera();
  SceneObject& o = CreateObject("Skinned");
  o.transform().set_localScale({4, 4, 4});
  auto& skinned = o.AddComponent<SkinnedMeshRenderer>();
  skinned.primitive = "Quad";
  skinned._shader = "Unlit";
  skinned._color = {0, 1, 1, 1};
  ASSERT_TRUE(Graphics::current().RenderFrame());
  EXPECT_TRUE(Near(Graphics::current().ReadPixel(Px(0), Px(0)), {0, 1, 1, 1}));
  EXPECT_EQ(Graphics::current().drawCalls(), 1);
  skinned.set_enabled(false);
  ASSERT_TRUE(Graphics::current().RenderFrame());
  EXPECT_EQ(Graphics::current().drawCalls(), 0);
}

}  // namespace

namespace {

TEST_F(GlFixture, APerspectiveCameraShrinksWithDistance) {
  Camera& cam = MakeCamera();
  cam.set_orthographic(false);
  cam.set_fieldOfView(60);
  auto unlit = std::make_shared<Material>("Unlit");
  unlit->color = {1, 1, 1, 1};
  // Two units wide at 10 units away: the view there is 2 * 10 * tan(30 deg) = 11.55 units high.
  AddMesh("Near", Mesh::Quad(), {0, 0, 0}, {}, 2).set_sharedMaterial(unlit);
  ASSERT_TRUE(Graphics::current().RenderFrame());
  const Graphics& g = Graphics::current();
  const float half = kW / 11.547f;  // 17.3 pixels
  EXPECT_TRUE(Near(g.ReadPixel(kW / 2 + static_cast<int>(half) - 2, kH / 2), {1, 1, 1, 1}));
  EXPECT_TRUE(Near(g.ReadPixel(kW / 2 + static_cast<int>(half) + 2, kH / 2), {0, 0, 0.2f, 1}));
  // Twice as far, half as big.
  FindFirstObjectByType<MeshRenderer>()->transform().set_position({0, 0, 10});
  ASSERT_TRUE(Graphics::current().RenderFrame());
  EXPECT_TRUE(Near(g.ReadPixel(kW / 2 + static_cast<int>(half / 2) - 2, kH / 2), {1, 1, 1, 1}));
  EXPECT_TRUE(Near(g.ReadPixel(kW / 2 + static_cast<int>(half / 2) + 2, kH / 2), {0, 0, 0.2f, 1}));
}

}  // namespace

namespace {

TEST_F(GlFixture, AMeshChangedAfterItWasDrawnIsDrawnAnew) {
  MakeCamera();
  auto unlit = std::make_shared<Material>("Unlit");
  unlit->color = {1, 1, 1, 1};
  MeshRenderer& r = AddMesh("Changing", Mesh::Quad(), {0, 0, 0}, {}, 2);
  r.set_sharedMaterial(unlit);
  ASSERT_TRUE(Graphics::current().RenderFrame());
  EXPECT_TRUE(Near(Graphics::current().ReadPixel(Px(0), Px(0)), {1, 1, 1, 1}));
  auto mesh = r.gameObject().GetComponent<MeshFilter>()->mesh();
  auto v = mesh->vertices();
  for (auto& p : v) p.x += 1.5f;  // three world units to the right, after the scale
  mesh->set_vertices(v);
  ASSERT_TRUE(Graphics::current().RenderFrame());
  EXPECT_TRUE(Near(Graphics::current().ReadPixel(Px(0), Px(0)), {0, 0, 0.2f, 1}));
  EXPECT_TRUE(Near(Graphics::current().ReadPixel(Px(3), Px(0)), {1, 1, 1, 1}));
}

}  // namespace

namespace {

TEST_F(GlFixture, EachSubmeshIsDrawnWithItsOwnMaterialAndVertexColours) {
  MakeCamera();
  auto mesh = std::make_shared<Mesh>();
  // Two unit squares side by side, one per submesh; the right one's vertices are half grey.
  mesh->set_vertices({{-2, 0, 0},
                      {-2, 1, 0},
                      {-1, 1, 0},
                      {-1, 0, 0},  //
                      {1, 0, 0},
                      {1, 1, 0},
                      {2, 1, 0},
                      {2, 0, 0}});
  mesh->set_colors({{},
                    {},
                    {},
                    {},
                    {0.5f, 0.5f, 0.5f, 1},
                    {0.5f, 0.5f, 0.5f, 1},
                    {0.5f, 0.5f, 0.5f, 1},
                    {0.5f, 0.5f, 0.5f, 1}});
  mesh->set_subMeshCount(2);
  mesh->SetIndices({0, 1, 2, 0, 2, 3}, 0);
  mesh->SetIndices({4, 5, 6, 4, 6, 7}, 1);
  MeshRenderer& r = AddMesh("Two", mesh, {0, 0, 0}, {});
  auto red = std::make_shared<Material>("Unlit"), green = std::make_shared<Material>("Unlit");
  red->color = {1, 0, 0, 1};
  green->color = {0, 1, 0, 1};
  r.set_sharedMaterials({red, green});
  ASSERT_TRUE(Graphics::current().RenderFrame());
  const Graphics& g = Graphics::current();
  EXPECT_TRUE(Near(g.ReadPixel(Px(-1.5f), Px(0.5f)), {1, 0, 0, 1}));
  EXPECT_TRUE(Near(g.ReadPixel(Px(1.5f), Px(0.5f)), {0, 0.5f, 0, 1}));
  EXPECT_EQ(g.drawCalls(), 2);
  EXPECT_EQ(r.materials().size(), 2u);
  EXPECT_NE(r.materials()[1], green) << "instances, not the shared ones";
}

}  // namespace

namespace {

std::shared_ptr<Material> Unlit(Color c) {
  auto m = std::make_shared<Material>("Unlit");
  m->color = c;
  return m;
}

// The colour alone: blending leaves the frame's own alpha wherever it may.
::testing::AssertionResult NearRgb(Color got, Color want) {
  want.a = got.a;
  return Near(got, want);
}

TEST_F(GlFixture, TransparentMeshesBlendFarToNearOverOpaqueOnes) {
  MakeCamera({0, 0, 0, 1});
  // Made near first, so that drawing in creation order would be near to far.
  AddMesh("NearRed", Mesh::Quad(), {0, 0, -2}, {}, 4).set_sharedMaterial(Unlit({1, 0, 0, 0.5f}));
  AddMesh("FarBlue", Mesh::Quad(), {1, 0, 0}, {}, 4).set_sharedMaterial(Unlit({0, 0, 1, 0.5f}));
  // An opaque white quad behind both, on the right, made last.
  AddMesh("Wall", Mesh::Quad(), {2.5f, 0, 2}, {}, 3).set_sharedMaterial(Unlit({1, 1, 1, 1}));
  ASSERT_TRUE(Graphics::current().RenderFrame());
  const Graphics& g = Graphics::current();
  EXPECT_TRUE(NearRgb(g.ReadPixel(Px(-1.5f), Px(0)), {0.5f, 0, 0, 1})) << "red alone over black";
  // Both: blue first, then red over it: 0.5 red + 0.5 (0.5 blue).
  EXPECT_TRUE(NearRgb(g.ReadPixel(Px(0.5f), Px(0)), {0.5f, 0, 0.25f, 1})) << "far to near";
  // Both over the opaque wall: red over blue over white.
  EXPECT_TRUE(NearRgb(g.ReadPixel(Px(1.5f), Px(0)), {0.75f, 0.25f, 0.5f, 1})) << "over the wall";
  EXPECT_TRUE(NearRgb(g.ReadPixel(Px(3.5f), Px(0)), {1, 1, 1, 1})) << "the wall alone";
}

TEST_F(GlFixture, CamerasDrawInIncreasingDepthTheFirstClearingTheFrame) {
  // Made in reverse order of depth, so that creation order alone would be wrong.
  Camera& late = MakeCamera({0, 1, 0, 1});
  late.set_depth(1);
  late.transform().set_position({-3, 0, -10});  // sees the quad 3 units right of the centre
  Camera& early = MakeCamera({0, 0, 1, 1});
  early.set_depth(-1);
  early.gameObject().set_tag("Untagged");
  AddMesh("Quad", Mesh::Quad(), {0, 0, 0}, {}, 2).set_sharedMaterial(Unlit({1, 0, 0, 1}));
  ASSERT_TRUE(Graphics::current().RenderFrame());
  const Graphics& g = Graphics::current();
  EXPECT_TRUE(Near(g.ReadPixel(Px(-4), Px(4)), {0, 0, 1, 1})) << "the first camera's background";
  EXPECT_TRUE(Near(g.ReadPixel(Px(0), Px(0)), {1, 0, 0, 1})) << "the first camera's view";
  EXPECT_TRUE(Near(g.ReadPixel(Px(3), Px(0)), {1, 0, 0, 1})) << "the later camera's view on top";
}

}  // namespace
