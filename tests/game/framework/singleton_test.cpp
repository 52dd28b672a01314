// Singleton lookup and the survive-scene-loads policy, across scene reloads.

#include <gtest/gtest.h>

#include "engine/core/field_codec.h"
#include "engine/core/log.h"
#include "engine/core/runtime.h"
#include "game/framework/orv_singleton_behaviour.h"

using namespace engine;

namespace {

// Takes singleton components through creation, removal of duplicates, destruction and scene
// reloads. Keeper keeps the default of surviving loads, while BuildStage turns that flag off on
// its Local, so one reload of the same scene shows both policies side by side. Frames are stepped
// between the checks because queued loads, destructions and start calls take effect during a step,
// and the instance is then looked up again.
class Keeper : public OrvSingletonBehaviour<Keeper> {
 public:
  int starts = 0;
  void OnStart() override {
    // The override replaces the base version, so it is called explicitly to keep the base's own
    // start work.
    OrvSingletonBehaviour::OnStart();
    ++starts;
  }
};
TORVANE_TYPE(Keeper, "TestKeeper") {
  Keeper::RegisterFields(t);
}

class Local : public OrvSingletonBehaviour<Local> {};
TORVANE_TYPE(Local, "TestLocal") {
  // Registers the fields inherited from the singleton base. BuildStage finds IsDontDestroy by name
  // and depends on this.
  Local::RegisterFields(t);
}

// A scene holding one copy of each singleton, the local one not surviving loads.
void BuildStage(Scene& s) {
  auto k = std::make_unique<SceneObject>("Keeper");
  k->AddComponent<Keeper>();
  s.AddRoot(std::move(k));
  auto l = std::make_unique<SceneObject>("Local");
  auto& local = l->AddComponent<Local>();
  ReadContext ctx;
  // Sets the flag to false through the registered field. This comes before AddRoot, because a
  // singleton acts on the flag as it is created in the scene, and a later change would come after
  // it had moved.
  TypeRegistry::Get().Find("TestLocal")->FindField("IsDontDestroy")->read(&local, false, ctx);
  s.AddRoot(std::move(l));
}

TEST(SingletonTest, RequiredNamesTheMissingTypeAndGivesTheInstanceOnceThere) {
  Runtime rt;
  try {
    Local::Required();
    // A non-fatal failure, so the rest of the test still runs and checks the case where the
    // instance exists.
    ADD_FAILURE() << "no Local exists, yet Required returned";
  } catch (const MissingReferenceError& e) {
    EXPECT_STREQ(e.what(), "missing reference to Local: no Local in the loaded scenes");
  }
  auto& l = CreateObject("l").AddComponent<Local>();
  EXPECT_EQ(&Local::Required(), &l);
}

TEST(SingletonTest, LookupIsLazyFindsAgainAfterDestroyAndNeverCreates) {
  Runtime rt;
  EXPECT_EQ(Local::I(), nullptr);
  SceneObject& a = CreateObject("a");
  SceneObject& b = CreateObject("b");
  // Both default to surviving loads: b's copy removes itself as it is created.
  auto& la = a.AddComponent<Local>();
  b.AddComponent<Local>();
  // A Ref turns false once its object is destroyed, so it can still be tested after the step,
  // where a plain pointer would dangle.
  Ref<SceneObject> rb = &b;
  // The first copy is the instance even before the duplicate is gone, so callers never get the one
  // about to be removed.
  EXPECT_EQ(Local::I(), &la);
  rt.Step(0.1f);
  EXPECT_FALSE(rb) << "the duplicate's whole object is destroyed";
  EXPECT_EQ(Local::I(), &la);
  Destroy(a);
  rt.Step(0.1f);
  EXPECT_EQ(Local::I(), nullptr);
  SceneObject& c = CreateObject("c");
  auto& lc = c.AddComponent<Local>();
  EXPECT_EQ(Local::I(), &lc) << "searched again once the registered one was destroyed";
}

TEST(SingletonTest, ReloadKeepsTheSurvivorRemovesTheNewCopyAndReplacesTheLocalOne) {
  Runtime rt;
  SceneManager::RegisterScene("Stage", BuildStage);
  SceneManager::LoadSceneNow("Stage");
  Keeper* first = Keeper::I();
  Local* first_local = Local::I();
  ASSERT_NE(first, nullptr);
  ASSERT_NE(first_local, nullptr);
  EXPECT_TRUE(first->isDontDestroy());
  EXPECT_FALSE(first_local->isDontDestroy());
  // The survivor has left the scene that built it, which is why unloading Stage later does not
  // take it along.
  EXPECT_EQ(first->gameObject().scene()->name(), "DontDestroyOnLoad");
  EXPECT_EQ(first_local->gameObject().scene()->name(), "Stage");
  rt.Step(0.1f);
  EXPECT_EQ(first->starts, 1);

  std::vector<std::string> unloaded;
  (void)SceneManager::AddSceneUnloaded([&](const std::string& n) { unloaded.push_back(n); });
  SceneManager::LoadScene("Stage");
  rt.Step(0.1f);  // the load happens at the end of this frame
  // A second frame with the new scene in place: if the survivor were started again, its start
  // count would rise above 1.
  rt.Step(0.1f);
  EXPECT_EQ(unloaded, (std::vector<std::string>{"Stage"}));
  EXPECT_EQ(Keeper::I(), first) << "the survivor is still the instance";
  EXPECT_EQ(FindObjectsByType<Keeper>().size(), 1u) << "the reloaded copy removed itself";
  EXPECT_EQ(first->starts, 1);
  Local* second_local = Local::I();
  ASSERT_NE(second_local, nullptr);
  EXPECT_NE(second_local, first_local) << "the local singleton is the new scene's copy";
}

class Counter : public Behaviour {
 public:
  // Counted per object, so a skipped object shows as 0 and one that is created or started twice
  // shows as 2.
  int creates = 0, starts = 0, updates = 0;
  void OnCreate() override { ++creates; }
  void OnStart() override { ++starts; }
  void OnUpdate() override { ++updates; }
};

// Root objects after a singleton that moves its own root into the surviving scene as it is
// created: none may be skipped.
TEST(SingletonTest, ObjectsAfterASurvivingSingletonStillStart) {
  // With one keeper, its root leaves the scene while the scene's objects are being created. With
  // two, the second is also a duplicate that removes itself. Both cases disturb the root list
  // ahead of Next.
  for (int keepers : {1, 2}) {
    SCOPED_TRACE(keepers);
    Runtime rt;
    SceneManager::RegisterScene("Side", [keepers](Scene& s) {
      for (int i = 0; i < keepers; ++i) {
        auto k = std::make_unique<SceneObject>("Keeper" + std::to_string(i));
        k->AddComponent<Keeper>();
        s.AddRoot(std::move(k));
      }
      auto c = std::make_unique<SceneObject>("Next");
      c->AddComponent<Counter>();
      s.AddRoot(std::move(c));
    });
    SceneManager::LoadSceneNow("Side");
    rt.Step(0.1f);
    rt.Step(0.1f);
    auto counters = FindObjectsByType<Counter>();
    ASSERT_EQ(counters.size(), 1u);
    EXPECT_EQ(counters[0]->creates, 1);
    EXPECT_EQ(counters[0]->starts, 1);
    // The scene was loaded at once and two frames followed, so two updates mean that Next took
    // part from the first frame on.
    EXPECT_EQ(counters[0]->updates, 2);
    EXPECT_EQ(FindObjectsByType<Keeper>().size(), 1u) << "copies side by side: one remains";
    // The first copy in root order wins and the later one gives way.
    EXPECT_EQ(Keeper::I()->gameObject().name(), "Keeper0");
  }
}

// Only a root object can survive scene loads. A surviving singleton below other objects (a control
// in a canvas) must not take its whole tree along: it stays where it is, said once, and goes with
// its scene.
TEST(SingletonTest, ANestedSingletonDoesNotTakeItsTreeAlong) {
  Runtime rt;
  SceneManager::RegisterScene("Nested", [](Scene& s) {
    auto canvas = std::make_unique<SceneObject>("Canvas");
    auto panel = std::make_unique<SceneObject>("Panel");
    // Sits in a branch beside the keeper, so its count after the reload shows whether the old tree
    // stayed behind.
    panel->AddComponent<Counter>();
    canvas->AddChild(std::move(panel));
    auto keeper = std::make_unique<SceneObject>("Keeper");
    keeper->AddComponent<Keeper>();
    canvas->AddChild(std::move(keeper));
    s.AddRoot(std::move(canvas));
  });
  // Opened before the load, because the message is logged while the scene is being created.
  LogCapture log;
  SceneManager::LoadSceneNow("Nested");
  Keeper* first = Keeper::I();
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(first->gameObject().scene()->name(), "Nested");
  EXPECT_TRUE(log.Contains("\"Canvas/Keeper\" cannot survive scene loads"));
  SceneManager::LoadScene("Nested");
  rt.Step(0.1f);
  rt.Step(0.1f);
  // Counts the Canvas roots over the loaded scenes. An old canvas left beside the reloaded one
  // would make 2.
  int canvases = 0;
  for (Scene* s : SceneManager::loadedScenes())
    for (const auto& r : s->roots()) canvases += r->name() == "Canvas";
  EXPECT_EQ(canvases, 1) << "a reload holds one canvas";
  EXPECT_EQ(FindObjectsByType<Counter>().size(), 1u);
  ASSERT_EQ(FindObjectsByType<Keeper>().size(), 1u);
  EXPECT_EQ(Keeper::I()->gameObject().scene()->name(), "Nested") << "the new scene's copy";
}

TEST(SceneManagerTest, AsyncLoadHappensOneFrameLater) {
  Runtime rt;
  int builds = 0;
  SceneManager::RegisterScene("Next", [&](Scene&) { ++builds; });
  // LoadScene loads at the end of the current frame, while this lets one whole frame pass: builds
  // is 0 after the first step and 1 after the second.
  SceneManager::LoadSceneAsync("Next");
  rt.Step(0.1f);
  EXPECT_EQ(builds, 0);
  rt.Step(0.1f);
  EXPECT_EQ(builds, 1);
  EXPECT_EQ(SceneManager::GetActiveScene()->name(), "Next");
}

}  // namespace
