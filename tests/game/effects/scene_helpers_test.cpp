// DissolveScript and the small scene behaviours.

#include <gtest/gtest.h>

#include "engine/anim/particle_system.h"
#include "engine/core/runtime.h"
#include "engine/core/scene_object.h"
#include "engine/input/input.h"
#include "engine/render/light.h"
#include "engine/render/renderers.h"
#include "game/effects/effects.h"
#include "tests/engine/render/gl_fixture.h"

using namespace engine;
using Torvane::DissolveScript;

namespace {

// Steps DissolveScript, the start-up behaviours and the demo's light buttons through a Runtime and
// reads the outcome from materials, transforms and objects. In the dissolve tests, Build makes a
// small hierarchy and runs one frame so that the script has its renderers; the test then launches,
// and Frames moves time on. The button test feeds pointer input instead and runs at 60 frames a
// second.
constexpr float kDt = 0.125f;  // exact in binary, so game time adds up exactly

class DissolveTest : public ::testing::Test {
 protected:
  // A root with a two-material mesh renderer, an active child with a skinned renderer and, when
  // asked, a particle system; an inactive child whose renderer is not collected.
  DissolveScript& Build(bool with_particles, float delay) {
    SceneObject& root = CreateObject("Dissolving");
    auto& mesh = root.AddComponent<MeshRenderer>();
    mesh.set_sharedMaterials({std::make_shared<Material>(), std::make_shared<Material>()});
    SceneObject& child = CreateObject("Skin", &root.transform());
    child.AddComponent<SkinnedMeshRenderer>().set_sharedMaterial(std::make_shared<Material>());
    if (with_particles) {
      // The system is added while the child is inactive, so playOnAwake is already false when
      // activation wakes it. Added to an active child, it might wake before the flag is cleared
      // and be playing before the launch.
      child.SetActive(false);
      auto& ps = child.AddComponent<ParticleSystem>();
      ps.playOnAwake = false;
      particles = &ps;
      child.SetActive(true);
    }
    SceneObject& off = CreateObject("Off", &root.transform());
    off_renderer = &off.AddComponent<MeshRenderer>();
    // Switched off before the script's first frame, so the collection passes this renderer over.
    off.SetActive(false);
    auto& d = root.AddComponent<DissolveScript>();
    d.startDissolveValue = 0;
    d.endDissolveValue = 1;
    // The delay is the length of the dissolve, not a wait before it: with 2, the amount has
    // reached 0.25 after half a second.
    d.delay = delay;
    rt.Step(kDt);  // OnStart collects the renderers
    return d;
  }
  // "_Dissolve" of every collected material, mesh renderers first.
  static std::vector<float> Amounts(DissolveScript& d) {
    // With the hierarchy from Build this gives three values: two from the root's mesh renderer,
    // then one from the skinned child.
    std::vector<float> out;
    for (const auto& r : d.mesh)
      for (const auto& m : r->materials()) out.push_back(m->GetFloat("_Dissolve"));
    for (const auto& r : d.skinMesh)
      for (const auto& m : r->materials()) out.push_back(m->GetFloat("_Dissolve"));
    return out;
  }
  void Frames(int n) {
    for (int i = 0; i < n; ++i) rt.Step(kDt);
  }

  Runtime rt;
  // Both pointers refer to components of the latest Build and dangle once its root is destroyed. A
  // Build without particles leaves the first one as it was.
  ParticleSystem* particles = nullptr;
  MeshRenderer* off_renderer = nullptr;
};

TEST_F(DissolveTest, RunsFromStartToEndOverTheDelayOnBothRendererKinds) {
  DissolveScript& d = Build(true, 2);
  ASSERT_EQ(d.mesh.size(), 1u);
  ASSERT_EQ(d.skinMesh.size(), 1u);
  EXPECT_TRUE(d.particles);
  EXPECT_FALSE(particles->isPlaying());
  Frames(3);
  EXPECT_EQ(Amounts(d), (std::vector<float>{0, 0, 0})) << "nothing moves before the launch";

  d.LaunchDissolve();
  EXPECT_TRUE(particles->isPlaying());
  Frames(4);  // 0.5 s
  // 0.5 s out of 2 s is a quarter of the way from 0 to 1. The values can be compared exactly
  // because 0.125 and its multiples have no rounding error.
  EXPECT_EQ(Amounts(d), (std::vector<float>{0.25f, 0.25f, 0.25f}));
  EXPECT_TRUE(d.isDissolving());
  Frames(12);  // 2 s
  EXPECT_EQ(Amounts(d), (std::vector<float>{1, 1, 1}));
  EXPECT_FALSE(d.isDissolving());
  EXPECT_EQ(off_renderer->materials()[0]->GetFloat("_Dissolve"), 0) << "inactive: not collected";

  // Launching again restarts from the start value; the shared materials are never touched.
  d.LaunchDissolve();
  Frames(1);
  // One frame after the relaunch: 0.125 / 2 = 0.0625. Going on from the previous end value would
  // give 1 or more.
  EXPECT_EQ(Amounts(d), (std::vector<float>{0.0625f, 0.0625f, 0.0625f}));
  // This is the material set in Build, still at 0 although its counterpart in materials() has
  // already been to 1.
  EXPECT_EQ(d.mesh[0]->sharedMaterials()[0]->GetFloat("_Dissolve"), 0);
}

TEST_F(DissolveTest, ZeroDelayEndsOnTheEndValueInTheFirstFrameEvenWhenPaused) {
  for (float scale : {1.0f, 0.0f}) {
    SCOPED_TRACE(scale);
    DissolveScript& d = Build(false, 0);
    EXPECT_FALSE(d.particles) << "no particle system under the object";
    // At scale 0 no game time passes, so progress worked out as elapsed time over delay would be 0
    // / 0. The end value has to come from the zero delay itself. The scale changes only after
    // Build, whose own frame runs at normal speed.
    Time::set_timeScale(scale);
    d.LaunchDissolve();
    Frames(1);
    EXPECT_EQ(Amounts(d), (std::vector<float>{1, 1, 1}));
    EXPECT_FALSE(d.isDissolving());
    // The scale is static and would carry over into the next Build, so it goes back to 1 first.
    Time::set_timeScale(1);
    Destroy(d.gameObject());
    Frames(1);
  }
}

TEST(SceneHelpersTest, RotatorDestroyAndDisableAtStart) {
  Runtime rt;
  SceneObject& spinner = CreateObject("Spinner");
  spinner.transform().set_localEulerAngles({0, 10, 0});
  spinner.AddComponent<Torvane::DemoRotator>();
  rt.Step(0.5f);
  // Half a second turns the object by -25 degrees, which is 50 degrees a second. 10 - 25 = -15 is
  // read back as 345, hence the 360.
  EXPECT_NEAR(spinner.transform().localEulerAngles().y, 10 - 25 + 360, 1e-3f);
  EXPECT_NEAR(spinner.transform().localEulerAngles().x, 0, 1e-3f);

  SceneObject& doomed = CreateObject("Doomed");
  SceneObject& doomed_child = CreateObject("Child", &doomed.transform());
  doomed.AddComponent<Torvane::DestroyOnStart>();
  // A Ref turns false once its object is gone, so it can be tested after the destruction, when the
  // plain references above no longer may be used.
  Ref<SceneObject> a = &doomed, b = &doomed_child;
  rt.Step(0.1f);
  EXPECT_FALSE(a);
  EXPECT_FALSE(b);

  SceneObject& hidden = CreateObject("Hidden");
  auto& r1 = hidden.AddComponent<MeshRenderer>();
  SceneObject& child = CreateObject("Child", &hidden.transform());
  auto& r2 = child.AddComponent<SkinnedMeshRenderer>();
  SceneObject& off = CreateObject("Off", &hidden.transform());
  auto& r3 = off.AddComponent<MeshRenderer>();
  off.SetActive(false);
  // One frame is enough to switch the renderers off. Only their enabled flags change; the objects
  // stay active.
  hidden.AddComponent<Torvane::DisableRenderersOnStart>();
  rt.Step(0.1f);
  EXPECT_FALSE(r1.enabled());
  EXPECT_FALSE(r2.enabled());
  EXPECT_TRUE(r3.enabled()) << "inactive descendants are left alone";
  EXPECT_TRUE(hidden.activeSelf());
  EXPECT_TRUE(child.activeSelf());
}

// The two immediate-mode buttons, pressed through the engine's pointer.
TEST_F(GlFixture, DemoScriptButtonsToggleTheLightIntensityAndThePointLight) {
  InstallInputPhase(rt);
  MakeCamera();
  SceneObject& sun = CreateObject("Sun");
  auto& light = sun.AddComponent<Light>();
  light.intensity = 0.7f;
  SceneObject& lamp = CreateObject("Lamp");
  lamp.AddComponent<Light>().type = LightType::Point;
  auto& demo = CreateObject("Demo").AddComponent<Torvane::DemoScript>();
  demo.mainLight = &light;
  demo.addlight = &lamp;
  Graphics::current().set_autoRender(true);
  auto click = [&](float gui_x, float gui_y) {
    // GUI coordinates count down from the top edge and the mouse position counts up from the
    // bottom, so y is flipped with the screen height.
    InputFeed::MoveMouse({gui_x, kH - gui_y});
    rt.Step(1.0f / 60);
    // Move, press and release each get a frame of their own, so the button sees the pointer over
    // it before the press, and the press before the release.
    InputFeed::SetMouseButton(0, true);
    rt.Step(1.0f / 60);
    InputFeed::SetMouseButton(0, false);
    rt.Step(1.0f / 60);
  };
  rt.Step(1.0f / 60);
  EXPECT_FALSE(lamp.activeSelf()) << "the point light starts off";
  std::vector<float> intensities;
  for (int i = 0; i < 3; ++i) {
    // The point is the middle of the button: 10 + 150 / 2 = 85 and 30 + 50 / 2 = 55.
    click(85, 55);  // "DirectionalLight" at (10, 30, 150, 50)
    intensities.push_back(light.intensity);
  }
  // The initial 0.7 is not one of the two toggle values: the first click takes it to 0.2, and from
  // then on the clicks alternate between 1 and 0.2.
  EXPECT_EQ(intensities, (std::vector<float>{0.2f, 1, 0.2f}));
  click(85, 110);  // "Point Light" at (10, 85, 150, 50)
  // Another frame runs before the lamp is read, so the check does not depend on the object
  // switching in the same frame as the click.
  rt.Step(1.0f / 60);
  EXPECT_TRUE(demo.pointLightOn());
  EXPECT_TRUE(lamp.activeSelf());
  click(85, 110);
  rt.Step(1.0f / 60);
  EXPECT_FALSE(lamp.activeSelf());
}

}  // namespace
