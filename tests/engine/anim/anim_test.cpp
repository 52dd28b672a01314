// Animator states driven by curves and the "Speed" parameter; particle bursts on play and on
// activation.

#include <gtest/gtest.h>

#include <vector>

#include "engine/anim/animator.h"
#include "engine/anim/particle_system.h"
#include "engine/core/log.h"
#include "engine/core/resources.h"
#include "engine/ui/graphic.h"
#include "tests/engine/render/gl_fixture.h"

using namespace engine;

namespace {

AnimationCurve Curve(std::string path, std::string property, std::vector<Vector2> keys) {
  return AnimationCurve{std::move(path), std::move(property), std::move(keys)};
}

// An object with a child "Mark" (a UI graphic) and an animator with two states.
struct AnimatorTest : ::testing::Test {
  // The tree is built outside the scene and added last, so the animator already has its states and
  // its child when it enters the scene.
  AnimatorTest() {
    auto root = std::make_unique<SceneObject>("Holder");
    auto mark = std::make_unique<SceneObject>("Mark");
    graphic = &mark->AddComponent<Image>();
    root->AddChild(std::move(mark));
    animator = &root->AddComponent<Animator>();
    // Loops over one second and lifts y from 0 to 2. The empty path means the animator's own
    // object.
    AnimatorState idle{"Idle", true, 1, "", {Curve("", "localPosition.y", {{0, 0}, {1, 2}})}};
    // Plays once for half a second on the child "Mark", then names "Idle" as the state to go on
    // with.
    AnimatorState clear{"Clear",
                        false,
                        1,
                        "Idle",
                        {Curve("Mark", "localScale.x", {{0, 0}, {0.5f, 1.5f}}),
                         Curve("Mark", "color.a", {{0, 0}, {0.5f, 1}})}};
    animator->_states = {idle, clear};
    holder = &SceneManager::GetActiveScene()->AddRoot(std::move(root));
  }
  // Declared first, so the runtime exists before the constructor body asks for the active scene.
  Runtime rt;
  SceneObject* holder = nullptr;
  Animator* animator = nullptr;
  Graphic* graphic = nullptr;
};

TEST_F(AnimatorTest, TheFirstStatePlaysLoopsAndFollowsTheSpeedParameter) {
  EXPECT_EQ(animator->currentStateName(), "Idle");
  rt.Step(0.25f);
  EXPECT_NEAR(holder->transform().localPosition().y, 0.5f, 1e-4f);
  // At double speed a step of 0.25 counts as 0.5, so the state's time goes from 0.25 to 0.75 and y
  // reaches 1.5.
  animator->SetFloat("Speed", 2);
  rt.Step(0.25f);
  EXPECT_NEAR(holder->transform().localPosition().y, 1.5f, 1e-4f);
  rt.Step(0.5f);  // 0.75 + 1.0 wraps to 0.75
  EXPECT_NEAR(holder->transform().localPosition().y, 1.5f, 1e-4f);
  // The animator's own speed multiplies the parameter, so 0 holds the pose although "Speed" is
  // still 2.
  animator->speed = 0;
  rt.Step(0.5f);
  EXPECT_NEAR(holder->transform().localPosition().y, 1.5f, 1e-4f) << "the animator's own speed";
}

TEST_F(AnimatorTest, PlayStartsAStateThatEndsOnItsLastFrameAndHandsOver) {
  Transform* mark = holder->transform().Find("Mark");
  animator->Play("Clear");
  EXPECT_EQ(mark->localScale().x, 0.0f) << "applied at once, from the beginning";
  rt.Step(0.25f);
  EXPECT_NEAR(mark->localScale().x, 0.75f, 1e-4f);
  EXPECT_NEAR(graphic->color.a, 0.5f, 1e-4f);
  EXPECT_TRUE(animator->isPlaying());
  // 0.25 + 0.5 passes the end at 0.5. The same step must leave the last key's value on the mark
  // and already report the next state.
  rt.Step(0.5f);
  EXPECT_NEAR(mark->localScale().x, 1.5f, 1e-4f) << "the last key holds";
  EXPECT_EQ(animator->currentStateName(), "Idle") << "then the next state";
  // The last argument is a fraction of the state's length: 0.5 of 0.5 s is 0.25 s, where the scale
  // is halfway to 1.5. No step is needed to see it.
  animator->Play("Clear", -1, 0.5f);
  EXPECT_NEAR(mark->localScale().x, 0.75f, 1e-4f);
}

TEST_F(AnimatorTest, AnUnknownStateIsReportedAndChangesNothing) {
  LogCapture log;
  animator->Play("Nope");
  EXPECT_EQ(animator->currentStateName(), "Idle");
  EXPECT_TRUE(log.Contains("no state \"Nope\""));
}

TEST(AnimatorControllerTest, StatesComeFromAControllerResource) {
  Runtime rt;
  Application::set_contentPath(TORVANE_SOURCE_DIR "/tests/engine/anim/fixtures");
  auto root = std::make_unique<SceneObject>("Pulsing");
  // The controller's path is set before the object joins the scene, so its states are there by the
  // first query.
  root->AddComponent<Animator>()._controller = "Animations/Pulse";
  SceneObject& o = SceneManager::GetActiveScene()->AddRoot(std::move(root));
  auto* a = o.GetComponent<Animator>();
  EXPECT_EQ(a->currentStateName(), "Pulse");
  rt.Step(0.25f);
  EXPECT_NEAR(o.transform().localScale().x, 1.5f, 1e-4f);
}

TEST(ParticleSystemTest, BurstsWhenActivatedOrPlayedAndDiesOutAfterItsLifetime) {
  Runtime rt;
  SceneObject& o = CreateObject("Sparks");
  // Switched off before the component is added, so that the count and lifetime are set by the time
  // activation fires the burst.
  o.SetActive(false);
  auto& ps = o.AddComponent<ParticleSystem>();
  ps.burstCount = 12;
  ps.lifetime = 0.5f;
  EXPECT_EQ(ps.particleCount(), 0);
  o.SetActive(true);
  EXPECT_EQ(ps.particleCount(), 12);
  EXPECT_TRUE(ps.isPlaying());
  rt.Step(0.25f);
  EXPECT_EQ(ps.particleCount(), 12);
  const Vector3 moved = ps.particles()[0].position;
  EXPECT_GT(glm::length(moved), 0.1f);
  // 0.25 + 0.3 is 0.55 s, past the lifetime of 0.5 s, so the whole burst is gone at once.
  rt.Step(0.3f);
  EXPECT_EQ(ps.particleCount(), 0);
  EXPECT_FALSE(ps.isPlaying());
  ps.Play();
  EXPECT_EQ(ps.particleCount(), 12);
  // One burst from activation and one from Play; the count goes on after the particles have died.
  EXPECT_EQ(ps.bursts(), 2);
  EXPECT_NEAR(ps.ColorAt(0.25f).a, 0.5f, 1e-5f);

  // The same seed gives the same burst.
  SceneObject& twin = CreateObject("Twin");
  auto& ps2 = twin.AddComponent<ParticleSystem>();
  ps2.burstCount = 12;
  ps2.lifetime = 0.5f;
  // The twin burst on activation, and ps has burst twice by now. Clearing both before Play leaves
  // just the new bursts to compare, and equal positions show that earlier bursts don't shift the
  // random sequence.
  ps2.Clear();
  ps.Clear();
  ps.Play();
  ps2.Play();
  rt.Step(0.1f);
  for (int i = 0; i < 12; ++i) EXPECT_EQ(ps.particles()[i].position, ps2.particles()[i].position);
}

TEST(ParticleSystemTest, LoopingSystemsBurstEachLifetimeUntilStopped) {
  Runtime rt;
  SceneObject& o = CreateObject("Fountain");
  auto& ps = o.AddComponent<ParticleSystem>();
  ps.loop = true;
  ps.lifetime = 0.32f;
  // Activation and Play have both burst by now, so the loop below counts from here.
  ps.Play();
  // After the burst of play, one each time a lifetime has passed: 0.4, 0.7 and 1.0 seconds in.
  const int played = ps.bursts();
  std::vector<int> bursts;
  // Bursts fall due at 0.32, 0.64 and 0.96 s and show at the next step of 0.1. The overshoot is
  // carried over: counting afresh from 0.4 would put the second burst at 0.8 instead of 0.7.
  for (int i = 0; i < 10; ++i) {
    rt.Step(0.1f);
    bursts.push_back(ps.bursts() - played);
  }
  EXPECT_EQ(bursts, (std::vector<int>{0, 0, 0, 1, 1, 1, 2, 2, 2, 3}));
  EXPECT_LE(ps.particleCount(), 2 * ps.burstCount) << "at most two bursts are alive at once";
  ps.Stop();
  // Stop lets live particles run out. 0.4 s is longer than the lifetime of 0.32 s, so none can be
  // left.
  for (int i = 0; i < 4; ++i) rt.Step(0.1f);
  EXPECT_FALSE(ps.isPlaying());
}

}  // namespace

namespace {

TEST_F(GlFixture, LiveParticlesAreDrawnAsQuadsInTheirColour) {
  MakeCamera({0, 0, 0, 1});
  SceneObject& o = CreateObject("Sparks");
  auto& ps = o.AddComponent<ParticleSystem>();
  // One particle without speed or gravity and of constant size and colour stays at the origin, so
  // the pixels to read are known beforehand.
  ps.burstCount = 1;
  ps.startSpeed = 0;
  ps.gravity = 0;
  ps.lifetime = 10;
  ps.startSize = ps.endSize = 2;
  ps.startColor = ps.endColor = {1, 0.5f, 0, 1};
  ps.Clear();  // the burst of its activation, with the defaults
  ps.Play();
  ASSERT_EQ(ps.particleCount(), 1);
  ASSERT_TRUE(Graphics::current().RenderFrame());
  EXPECT_TRUE(Near(Graphics::current().ReadPixel(Px(0), Px(0)), {1, 0.5f, 0, 1}));
  // A quad of size 2 around the origin reaches from -1 to 1, so the point at 2 shows the black
  // background.
  EXPECT_TRUE(Near(Graphics::current().ReadPixel(Px(2), Px(0)), {0, 0, 0, 1})) << "2 units wide";
  ps.Clear();
  ASSERT_TRUE(Graphics::current().RenderFrame());
  EXPECT_TRUE(Near(Graphics::current().ReadPixel(Px(0), Px(0)), {0, 0, 0, 1})) << "none left";
}

}  // namespace
