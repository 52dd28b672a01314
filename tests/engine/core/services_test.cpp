// Resources by path, the log switch, pause hooks and frame hooks.

#include <gtest/gtest.h>

#include "engine/core/log.h"
#include "engine/core/resources.h"
#include "engine/core/runtime.h"
#include "engine/core/scene_object.h"

using namespace engine;

namespace {

TEST(ResourcesTest, TypedLookupByPathWithoutExtensionAndMissingIsNone) {
  Application::set_contentPath(TORVANE_SOURCE_DIR "/tests/fixtures/content");
  auto text = Resources::Load<TextAsset>("Texts/Greeting");
  ASSERT_NE(text, nullptr);
  EXPECT_EQ(text->name, "Greeting");
  EXPECT_EQ(text->text, "こんにちは\n");
  // Compares pointers, not text: a repeated load must hand back the same object.
  EXPECT_EQ(Resources::Load<TextAsset>("Texts/Greeting"), text) << "loaded once";
  EXPECT_EQ(Resources::Load<TextAsset>("Texts/Nothing"), nullptr);
  EXPECT_EQ(Resources::Load<TextAsset>("../Scenes/Small"), nullptr) << "never outside Resources";
  // The path is the one that loaded above, so only the type can be the cause of the null result.
  struct Unregistered {};
  EXPECT_EQ(Resources::Load<Unregistered>("Texts/Greeting"), nullptr);
  auto all = Resources::LoadAll<TextAsset>("Texts");
  ASSERT_EQ(all.size(), 2u);
  // Farewell comes before Greeting, so the result is in name order, not in whatever order the
  // directory lists its files.
  EXPECT_EQ(all[0]->name, "Farewell");
}

TEST(LogTest, TheSwitchSilencesEverySinkAndEntriesKeepLevelAndContext) {
  Runtime rt;
  SceneObject& o = CreateObject("ctx");
  LogCapture log;
  Log::Warning("w", &o);
  Application::set_logEnabled(false);
  Log::Error("dropped");
  // Switched back on before the checks, because a failing ASSERT leaves the test at once and would
  // keep logging off for later tests.
  Application::set_logEnabled(true);
  ASSERT_EQ(log.entries().size(), 1u);
  EXPECT_EQ(log.entries()[0].level, LogLevel::Warning);
  EXPECT_EQ(log.entries()[0].context, &o);
}

TEST(RuntimeTest, PauseReachesEnabledBehavioursAndHooksRunInPhaseOrder) {
  Runtime rt;
  struct Pausable : Behaviour {
    std::vector<bool> seen;
    void OnApplicationPause(bool p) override { seen.push_back(p); }
  };
  auto& on = CreateObject("on").AddComponent<Pausable>();
  auto& off = CreateObject("off").AddComponent<Pausable>();
  // Disabled before the first pause, so its list must stay empty.
  off.set_enabled(false);
  rt.SetPaused(true);
  rt.SetPaused(false);
  EXPECT_EQ(on.seen, (std::vector<bool>{true, false}));
  EXPECT_TRUE(off.seen.empty());

  std::vector<std::string> order;
  // Registered out of order on purpose: the phase decides first, then the lower number within a
  // phase, so update10 runs before update20 although it was added later.
  rt.AddHook(Phase::Render, 0, [&] { order.push_back("render"); });
  rt.AddHook(Phase::Update, 20, [&] { order.push_back("update20"); });
  const auto id = rt.AddHook(Phase::Update, 10, [&] { order.push_back("update10"); });
  rt.AddHook(Phase::LateUpdate, 0, [&] { order.push_back("late"); });
  rt.AddHook(Phase::Input, 0, [&] { order.push_back("input"); });
  rt.Step(0.016f);
  EXPECT_EQ(order, (std::vector<std::string>{"input", "update10", "update20", "late", "render"}));
  // The id returned by AddHook removes that one hook; the other Update hook keeps running.
  rt.RemoveHook(id);
  order.clear();
  rt.Step(0.016f);
  EXPECT_EQ(order, (std::vector<std::string>{"input", "update20", "late", "render"}));
}

}  // namespace
