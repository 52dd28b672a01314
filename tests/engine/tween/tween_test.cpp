// Single tweens: when the start value is read, timing on scaled game time, callbacks, Kill, and
// quiet ends when the target or the linked object goes away.

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "engine/core/log.h"
#include "engine/core/runtime.h"
#include "engine/core/scene_object.h"
#include "engine/tween/tween.h"

using namespace engine;

namespace {
constexpr float kDt = 0.1f;

struct Probe {
  float value = 0;
  std::vector<std::string> log;
  Tween Make(float end, float duration) {
    return tween::To([this] { return value; }, [this](float v) { value = v; }, end, duration)
        .SetEase(Ease::Linear)
        .OnStart([this] { log.push_back("start"); })
        .OnComplete([this] { log.push_back("complete"); })
        .OnKill([this] { log.push_back("kill"); });
  }
};

void Near(Vector3 a, Vector3 b) {
  EXPECT_TRUE(math::Approximately(a, b, 1e-4f))
      << a.x << "," << a.y << "," << a.z << " vs " << b.x << "," << b.y << "," << b.z;
}
}  // namespace

TEST(TweenTest, StartValueReadWhenItStartsThenRunsOnGameTimeToTheExactEnd) {
  Runtime rt;
  Probe p;
  Tween t = p.Make(10, 0.4f);
  p.value = 2;   // changed after building, before playing: this is the start
  rt.Step(kDt);  // built at game time 0: this frame is 0.1 s into it
  EXPECT_FLOAT_EQ(p.value, 4);
  rt.Step(kDt);
  EXPECT_FLOAT_EQ(p.value, 6);
  Time::set_timeScale(0.5f);
  rt.Step(kDt);  // 0.05 s of game time
  EXPECT_FLOAT_EQ(p.value, 7);
  Time::set_timeScale(1);
  rt.Step(kDt);
  EXPECT_FLOAT_EQ(p.value, 9);
  EXPECT_TRUE(t.IsActive());
  rt.Step(kDt);  // 0.45 s
  EXPECT_FLOAT_EQ(p.value, 10);
  EXPECT_TRUE(t.IsComplete());
  EXPECT_EQ(p.log, (std::vector<std::string>{"start", "complete", "kill"}));
  EXPECT_EQ(tween::RunningCount(), 0);
}

TEST(TweenTest, UnsetEaseBehavesAsOutQuadAndDelayPostponesTheStartRead) {
  Runtime rt;
  float v = 0;
  Tween t = tween::To([&] { return v; }, [&](float x) { v = x; }, 1, 0.2f).SetDelay(0.2f);
  rt.Step(kDt);
  v = 0.5f;      // still waiting: the start will be read later
  rt.Step(kDt);  // 0.2 s: the delay is over, the tween starts
  EXPECT_FLOAT_EQ(v, 0.5f);
  rt.Step(kDt);  // half way: OutQuad gives 0.75 of the way
  EXPECT_FLOAT_EQ(v, 0.5f + 0.5f * 0.75f);
  rt.Step(kDt);
  EXPECT_FLOAT_EQ(v, 1);
}

TEST(TweenTest, KillCompleteAppliesTheEndValueWithItsCallbacksAndKillStopsQuietly) {
  Runtime rt;
  Probe done, stopped, unstarted;
  int updates = 0;
  Tween a = done.Make(8, 2).OnUpdate([&] { ++updates; });
  Tween b = stopped.Make(8, 2);
  rt.Step(kDt);
  rt.Step(kDt);
  const int before = updates;
  a.Kill(true);
  EXPECT_FLOAT_EQ(done.value, 8);
  EXPECT_EQ(updates, before + 1);
  EXPECT_EQ(done.log, (std::vector<std::string>{"start", "complete", "kill"}));
  a.Kill(true);  // a second kill does nothing
  EXPECT_EQ(done.log.size(), 3u);

  const float mid = stopped.value;
  b.Kill();
  rt.Step(kDt);
  EXPECT_FLOAT_EQ(stopped.value, mid);
  EXPECT_EQ(stopped.log, (std::vector<std::string>{"start", "kill"}));

  // Killed with completion before it ever played: it starts, then ends.
  unstarted.value = 3;
  Tween c = unstarted.Make(5, 1);
  c.Kill(true);
  EXPECT_FLOAT_EQ(unstarted.value, 5);
  EXPECT_EQ(unstarted.log, (std::vector<std::string>{"start", "complete", "kill"}));
}

TEST(TweenTest, DestroyedTargetOrLinkEndsTheTweenQuietly) {
  Runtime rt;
  SceneObject& piece = CreateObject("piece");
  SceneObject& owner = CreateObject("owner");
  std::vector<std::string> log;
  Tween moved = tween::Move(piece.transform(), {5, 0, 0}, 1)
                    .OnUpdate([&] { log.push_back("move"); })
                    .OnComplete([&] { log.push_back("move done"); });
  float v = 0;
  Tween linked = tween::To([&] { return v; }, [&](float x) { v = x; }, 1, 1)
                     .SetLink(owner)
                     .OnUpdate([&] { log.push_back("value"); })
                     .OnComplete([&] { log.push_back("value done"); });
  rt.Step(kDt);
  log.clear();
  Destroy(piece);
  Destroy(owner);
  rt.Step(kDt);  // both still alive during this frame's updates
  log.clear();
  for (int i = 0; i < 12; ++i) rt.Step(kDt);
  EXPECT_TRUE(log.empty());
  EXPECT_FALSE(moved.IsActive());
  EXPECT_FALSE(moved.IsComplete());
  EXPECT_FALSE(linked.IsComplete());
  EXPECT_EQ(tween::RunningCount(), 0);
}

TEST(TweenTest, TransformShortcutsMoveScaleAndRotate) {
  Runtime rt;
  SceneObject& parent = CreateObject("parent");
  parent.transform().set_position({10, 0, 0});
  SceneObject& o = CreateObject("o", &parent.transform());
  Transform& t = o.transform();
  t.set_localRotation(math::Euler(90, 0, 0));

  Tween move = tween::Move(t, {12, 2, 0}, 1).SetEase(Ease::Linear);
  Tween scale = tween::Scale(t, 3.0f, 1).SetEase(Ease::Linear);
  Tween spin =
      tween::LocalRotate(t, {0, -360, 0}, 1, RotateMode::LocalAxisAdd).SetEase(Ease::Linear);
  for (int i = 0; i < 5; ++i) rt.Step(kDt);
  Near(t.position(), {11, 1, 0});
  Near(t.localPosition(), {1, 1, 0});
  Near(t.localScale(), {2, 2, 2});
  // Half a turn about the object's own y axis, on top of its start rotation.
  Near(t.localRotation() * Vector3{1, 0, 0},
       math::Euler(90, 0, 0) * math::Euler(0, -180, 0) * Vector3{1, 0, 0});
  for (int i = 0; i < 5; ++i) rt.Step(kDt);
  Near(t.position(), {12, 2, 0});
  Near(t.localRotation() * Vector3{1, 0, 1}, math::Euler(90, 0, 0) * Vector3{1, 0, 1});

  Tween local = tween::LocalMove(t, {0, 0, 4}, 0.2f);
  Tween turn = tween::LocalRotate(t, {0, 0, 90}, 0.2f);
  for (int i = 0; i < 3; ++i) rt.Step(kDt);
  Near(t.localPosition(), {0, 0, 4});
  Near(t.position(), {10, 0, 4});
  Near(t.localEulerAngles(), {0, 0, 90});
}

TEST(TweenTest, TweenMadeInACompletionCallbackStartsAtThatMoment) {
  Runtime rt;
  float a = 0, b = 0;
  Tween second;
  Tween first = tween::To([&] { return a; }, [&](float x) { a = x; }, 1, 0.2f).OnComplete([&] {
    b = 7;
    second = tween::To([&] { return b; }, [&](float x) { b = x; }, 9, 0.2f).SetEase(Ease::Linear);
  });
  rt.Step(kDt);
  rt.Step(kDt);  // first completes; second reads 7 and has run no time yet
  EXPECT_FLOAT_EQ(b, 7);
  rt.Step(kDt);
  EXPECT_FLOAT_EQ(b, 8);
  rt.Step(kDt);
  EXPECT_FLOAT_EQ(b, 9);
}

TEST(TweenTest, FailingCallbackIsLoggedWithTheTargetAndStopsOnlyThatTween) {
  Runtime rt;
  LogCapture capture;
  SceneObject& piece = CreateObject("Piece7");
  Tween bad = tween::Move(piece.transform(), {1, 0, 0}, 1).OnUpdate([] {
    throw std::runtime_error("bad update");
  });
  float v = 0;
  Tween good = tween::To([&] { return v; }, [&](float x) { v = x; }, 1, 0.2f);
  EXPECT_NO_THROW(rt.Step(kDt));
  EXPECT_NO_THROW(rt.Step(kDt));
  EXPECT_FLOAT_EQ(v, 1);
  EXPECT_FALSE(bad.IsActive());
  EXPECT_TRUE(capture.Contains("Piece7"));
  EXPECT_TRUE(capture.Contains("bad update"));
}
