// The effects demo scene as shipped: the generated ball under SmoothNormals, the dissolve with
// its particles, the light buttons' wiring.

#include <gtest/gtest.h>

#include "engine/anim/particle_system.h"
#include "engine/content/content.h"
#include "engine/core/runtime.h"
#include "engine/core/scene.h"
#include "engine/render/light.h"
#include "engine/render/mesh.h"
#include "engine/render/renderers.h"
#include "game/effects/effects.h"

using namespace engine;

namespace {

// Loads the shipped scene by name and checks it in three stages: the working mesh that
// SmoothNormals made, a dissolve stepped to its halfway point, and the light references held by
// the button script. The mesh is read straight after the load, before a frame has run. The
// dissolve needs one frame before its launch, because that is when the script collects what lies
// under its object.
TEST(EffectsDemoTest, TheBallIsSmoothedDissolvesWithSparksAndTheButtonsReachTheLights) {
  Runtime rt;
  Application::set_contentPath(TORVANE_SOURCE_DIR "/content");
  content::InstallSceneResolver();
  Scene& s = SceneManager::LoadSceneNow("EffectsDemo");
  SceneObject* ball = s.Find("ShaderBall");
  ASSERT_NE(ball, nullptr);
  auto* smooth = ball->GetComponent<Torvane::SmoothNormals>();
  ASSERT_NE(smooth, nullptr);
  ASSERT_EQ(smooth->filters().size(), 1u);
  ASSERT_EQ(smooth->originals().size(), 1u);
  EXPECT_EQ(smooth->originals()[0]->name, "ShaderBall") << "the generated ball was copied";
  const Mesh& working = *smooth->filters()[0]->sharedMesh();
  // Unwelding gives each triangle corner a vertex of its own, so the working mesh has as many
  // vertices as indices.
  EXPECT_EQ(working.vertices().size(), working.triangles().size()) << "unwelded";
  EXPECT_FLOAT_EQ(smooth->angle, 60);

  auto* dissolve = ball->GetComponent<Torvane::DissolveScript>();
  ASSERT_NE(dissolve, nullptr);
  rt.Step(0.125f);
  EXPECT_TRUE(dissolve->particles);
  dissolve->LaunchDissolve();
  EXPECT_TRUE(dissolve->particles->isPlaying());
  for (int i = 0; i < 10; ++i) rt.Step(0.125f);  // half of the 2.5 s
  EXPECT_FLOAT_EQ(ball->GetComponent<MeshRenderer>()->materials()[0]->GetFloat("_Dissolve"), 0.5f);

  auto* demo = s.Find("Demo")->GetComponent<Torvane::DemoScript>();
  ASSERT_NE(demo, nullptr);
  EXPECT_EQ(demo->mainLight.TryGet(), s.Find("Directional Light")->GetComponent<Light>());
  // This light is held as an object, not as a Light, because its button switches the whole object.
  // Find returns it even though it is inactive by now.
  EXPECT_EQ(demo->addlight.TryGet(), s.Find("Point Light"));
  EXPECT_EQ(s.Find("Point Light")->GetComponent<Light>()->type, LightType::Point);
  EXPECT_FALSE(s.Find("Point Light")->activeSelf());
}

}  // namespace
