// The frame loop's hook order: creation, enable, start before the first update, update, late
// update, deferred destroy, and objects created during a frame.

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "engine/core/log.h"
#include "engine/core/runtime.h"
#include "engine/core/scene_object.h"

using namespace engine;

namespace {

// Drives a Runtime by hand, one Step per frame, and checks what the engine did in it. Each
// Recorder hook appends an "id.hook" string to the vector g_calls points at; the LifecycleTest
// fixture owns that vector, so the hooks of a frame can be compared as one ordered list. Tests
// clear the list after setting up, to see only the frames that follow. The later tests do without
// Recorder and check the clock, references and finding by type, the last of them against a plain
// walk over the scenes.
std::vector<std::string>* g_calls = nullptr;

class Recorder : public Behaviour {
 public:
  // Stays "?" until the caller sets it. Under an active parent AddComponent runs the create and
  // enable hooks before it returns, so those two are logged as "?.create" and "?.enable".
  std::string id = "?";
  std::function<void(Recorder&)> on_update;
  // Writes through g_calls without a check, so a Recorder's hooks may run only between the
  // fixture's SetUp and TearDown.
  void Log(const char* hook) { g_calls->push_back(id + "." + hook); }
  void OnCreate() override { Log("create"); }
  void OnEnable() override { Log("enable"); }
  void OnStart() override { Log("start"); }
  void OnUpdate() override {
    Log("update");
    if (on_update) on_update(*this);
  }
  void OnLateUpdate() override { Log("late"); }
  void OnDisable() override {
    Log("disable");
    if (on_disable) on_disable(*this);
  }
  void OnDestroy() override {
    Log("destroy");
    if (on_destroy) on_destroy(*this);
  }
  std::function<void(Recorder&)> on_disable, on_destroy;
};

class LifecycleTest : public ::testing::Test {
 protected:
  void SetUp() override { g_calls = &calls; }
  // A Runtime declared in a test body is gone before TearDown, so hooks that run while it closes
  // still find the vector.
  void TearDown() override { g_calls = nullptr; }
  // The id is set after AddComponent. Under an inactive parent the first hooks have not run by
  // then, so they are logged with the real id when the parent is activated.
  Recorder& Make(const std::string& id, Transform* parent = nullptr) {
    auto& r = CreateObject(id, parent).AddComponent<Recorder>();
    r.id = id;
    return r;
  }
  std::vector<std::string> calls;
};

TEST_F(LifecycleTest, CreateAndEnableAtOnceStartBeforeFirstUpdateThenLateUpdate) {
  Runtime rt;
  Recorder& a = Make("a");
  // AddComponent ran creation and enable hooks with the id still "?"; from here on the id is set.
  EXPECT_EQ(calls, (std::vector<std::string>{"?.create", "?.enable"}));
  calls.clear();
  rt.Step(0.1f);
  rt.Step(0.1f);
  EXPECT_EQ(calls,
            (std::vector<std::string>{"a.start", "a.update", "a.late", "a.update", "a.late"}));
  (void)a;
}

TEST_F(LifecycleTest, DestroyIsDeferredToTheEndOfTheFrame) {
  Runtime rt;
  Recorder& a = Make("a");
  Recorder& b = Make("b");
  rt.Step(0.1f);
  calls.clear();
  Ref<Recorder> ra = &a;
  // a destroys b during its update: b gets no more updates, but stays alive (its Ref valid) until
  // the frame ends.
  a.on_update = [&](Recorder&) {
    Destroy(b.gameObject());
    EXPECT_TRUE(Ref<Recorder>(&b));
  };
  Ref<Recorder> rb = &b;
  rt.Step(0.1f);
  EXPECT_FALSE(rb);
  EXPECT_TRUE(ra);
  // b has neither an update nor a late update here, although only its destruction was asked for:
  // being marked is enough to take it out of the rest of the frame.
  EXPECT_EQ(calls, (std::vector<std::string>{"a.update", "a.late", "b.disable", "b.destroy"}));
}

TEST_F(LifecycleTest, ObjectsCreatedDuringAFrameStartInTheNextFrame) {
  Runtime rt;
  Recorder& a = Make("a");
  rt.Step(0.1f);
  bool spawned = false;
  a.on_update = [&](Recorder&) {
    // The callback runs in every frame, so without this flag a second c would appear in the next
    // Step and spoil the expected list.
    if (spawned) return;
    spawned = true;
    Recorder& c = CreateObject("c").AddComponent<Recorder>();
    c.id = "c";
  };
  calls.clear();
  rt.Step(0.1f);
  EXPECT_EQ(calls, (std::vector<std::string>{"a.update", "?.create", "?.enable", "a.late"}));
  calls.clear();
  rt.Step(0.1f);
  // The start hook of c comes before the update of a, although a is older: waiting starts run
  // ahead of all updates.
  EXPECT_EQ(calls,
            (std::vector<std::string>{"c.start", "a.update", "c.update", "a.late", "c.late"}));
}

TEST_F(LifecycleTest, SetActiveIsImmediateAndCreationWaitsForActivation) {
  Runtime rt;
  SceneObject& parent = CreateObject("p");
  parent.SetActive(false);
  Recorder& child = Make("child", &parent.transform());
  EXPECT_TRUE(calls.empty()) << "no hooks under an inactive parent";
  parent.SetActive(true);
  EXPECT_EQ(calls, (std::vector<std::string>{"child.create", "child.enable"}));
  calls.clear();
  parent.SetActive(false);
  EXPECT_EQ(calls, (std::vector<std::string>{"child.disable"}));
  EXPECT_FALSE(child.gameObject().activeInHierarchy());
  EXPECT_TRUE(child.gameObject().activeSelf());
  calls.clear();
  rt.Step(0.1f);
  EXPECT_TRUE(calls.empty()) << "an inactive object neither starts nor updates";
  // The child is inactive at this point and so already not enabled; turning it off must log no
  // second disable. The empty list after the activation below covers this too.
  child.set_enabled(false);
  parent.SetActive(true);
  EXPECT_TRUE(calls.empty()) << "a disabled behaviour is not enabled with its object";
  child.set_enabled(true);
  rt.Step(0.1f);
  // Start appears only now because no frame has run while the child was both active and enabled.
  // There is no second create: that hook runs once in a behaviour's life.
  EXPECT_EQ(calls, (std::vector<std::string>{"child.enable", "child.start", "child.update",
                                             "child.late"}));
}

TEST_F(LifecycleTest, AnExceptionInAHookIsLoggedAndTheFrameGoesOn) {
  Runtime rt;
  Recorder& a = Make("thrower");
  Make("b");
  rt.Step(0.1f);
  a.on_update = [](Recorder&) { throw std::runtime_error("boom"); };
  calls.clear();
  LogCapture log;
  rt.Step(0.1f);
  EXPECT_TRUE(log.Contains("OnUpdate on \"thrower\": boom"));
  // The update is logged before the callback throws. The exception ends only that one hook: b
  // still updates, and the thrower still gets its late update.
  EXPECT_EQ(calls,
            (std::vector<std::string>{"thrower.update", "b.update", "thrower.late", "b.late"}));
}

TEST_F(LifecycleTest, DestroyingAComponentLeavesItsObject) {
  Runtime rt;
  Recorder& a = Make("a");
  Ref<SceneObject> obj = &a.gameObject();
  Ref<Recorder> ra = &a;
  rt.Step(0.1f);
  calls.clear();
  // Given a component, Destroy removes just that component; given an object, it takes the object
  // with everything on it.
  Destroy(&a);
  rt.Step(0.1f);
  EXPECT_FALSE(ra);
  ASSERT_TRUE(obj);
  EXPECT_EQ(obj->GetComponent<Recorder>(), nullptr);
  EXPECT_EQ(calls, (std::vector<std::string>{"a.disable", "a.destroy"}));
}

// A behaviour of a dying tree that brings something to life in its last hooks: nothing in the tree
// may be created, enabled or kept in the update list, and no hook follows a destroy.
TEST_F(LifecycleTest, NothingComesToLifeInATreeBeingDestroyed) {
  struct Case {
    const char* what;
    bool destroy_component;  // only the behaviour, not its object
    // Each row fills one of the two and leaves the other null, so a revival is tried from
    // OnDisable alone or from OnDestroy alone.
    std::function<void(Recorder&dying, Recorder&dormant)> revive_on_disable, revive_on_destroy;
  };
  auto activate = [](Recorder&, Recorder& d) { d.gameObject().SetActive(true); };
  // Sets the id before the component is added. Made the usual way, a create hook that ran by
  // mistake would be logged as "?.create" and slip past the counts below.
  auto named = [](const char* id) {
    auto r = std::make_unique<Recorder>();
    r->id = id;
    return r;
  };
  auto add = [&](Recorder& r, Recorder&) { r.gameObject().AddComponent(named("added")); };
  auto child = [&](Recorder& r, Recorder&) {
    CreateObject("spawned", &r.transform()).AddComponent(named("spawned"));
  };
  // Index 0 is the sibling, because it is added to the root before the dying behaviour.
  auto reenable = [](Recorder& r, Recorder&) {
    r.gameObject().GetComponents<Recorder>()[0]->set_enabled(true);
  };
  // Turning it off first makes the second call a real change from disabled to enabled.
  auto self = [](Recorder& r, Recorder&) {
    r.set_enabled(false);
    r.set_enabled(true);
  };
  const std::vector<Case> cases = {
      {"activates an inactive child on disable", false, activate, nullptr},
      {"activates an inactive child on destroy", false, nullptr, activate},
      {"adds a component on disable", false, add, nullptr},
      {"adds a component on destroy", false, nullptr, add},
      {"creates a child on disable", false, child, nullptr},
      {"creates a child on destroy", false, nullptr, child},
      {"re-enables a disabled sibling on disable", false, reenable, nullptr},
      {"re-enables a disabled sibling on destroy", false, nullptr, reenable},
      {"a destroyed behaviour re-enables itself on disable", true, self, nullptr},
      {"a destroyed behaviour re-enables itself on destroy", true, nullptr, self},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // A new Runtime for each case, so nothing left by one case can be counted in the next.
    Runtime rt;
    Make("bystander");
    SceneObject& root = CreateObject("root");
    Recorder& sibling = root.AddComponent<Recorder>();
    sibling.id = "sibling";
    sibling.set_enabled(false);
    Recorder& dying = root.AddComponent<Recorder>();
    dying.id = "dying";
    SceneObject& kid = CreateObject("kid", &root.transform());
    // Made inactive before the Recorder is added, so the dormant one has not been created yet and
    // any create logged for it later comes from a revival.
    kid.SetActive(false);
    Recorder& dormant = kid.AddComponent<Recorder>();
    dormant.id = "dormant";
    dying.on_disable = [&](Recorder& r) {
      if (c.revive_on_disable) c.revive_on_disable(r, dormant);
    };
    dying.on_destroy = [&](Recorder& r) {
      if (c.revive_on_destroy) c.revive_on_destroy(r, dormant);
    };
    rt.Step(0.1f);
    calls.clear();
    if (c.destroy_component)
      Destroy(&dying);
    else
      Destroy(root);
    rt.Step(0.1f);
    // The first Step carries out the destruction and with it the revival attempts; the second
    // would start or update anything that had wrongly stayed alive.
    rt.Step(0.1f);
    for (const char* id : {"sibling", "dormant", "added", "spawned"})
      for (const char* hook : {"create", "enable", "start", "update"})
        EXPECT_EQ(std::count(calls.begin(), calls.end(), std::string(id) + "." + hook), 0)
            << id << "." << hook;
    auto destroyed = std::find(calls.begin(), calls.end(), "dying.destroy");
    ASSERT_NE(destroyed, calls.end());
    // The search begins after the destroy entry, since the rule is that no hook follows it.
    EXPECT_EQ(std::find(destroyed + 1, calls.end(), "dying.enable"), calls.end());
    EXPECT_EQ(std::find(destroyed + 1, calls.end(), "dying.disable"), calls.end());
    // This holds also when only the component is destroyed: the sibling is then still there but
    // disabled, and the dormant one sits on an inactive object.
    EXPECT_EQ(rt.LiveBehaviours().size(), 1u) << "only the bystander is left to update";
  }
}

TEST(TimeTest, ScaledTimeFixedStepsAndFrameCount) {
  Runtime rt;
  int fixed_steps = 0;
  rt.AddHook(Phase::FixedStep, 0, [&] {
    ++fixed_steps;
    // Inside a fixed step deltaTime is the fixed length, whatever the length of the frame.
    EXPECT_FLOAT_EQ(Time::deltaTime(), 0.02f);
  });
  Time::set_timeScale(0.5f);
  rt.Step(0.1f);  // 0.05 s of game time: two fixed steps, 0.01 carried over
  EXPECT_EQ(fixed_steps, 2);
  EXPECT_FLOAT_EQ(Time::deltaTime(), 0.05f);
  EXPECT_FLOAT_EQ(Time::unscaledDeltaTime(), 0.1f);
  rt.Step(0.02f);  // 0.01 more: the carried 0.01 completes a third step
  EXPECT_EQ(fixed_steps, 3);
  EXPECT_FLOAT_EQ(Time::time(), 0.06f);
  EXPECT_FLOAT_EQ(Time::unscaledTime(), 0.12f);
  EXPECT_EQ(Time::frameCount(), 2);
  Time::set_timeScale(0);
  rt.Step(1.0f);
  EXPECT_EQ(fixed_steps, 3) << "no fixed steps while time stands still";
  Time::set_timeScale(1);
  rt.Step(0.33f);  // sixteen steps, the cap, with 0.01 s left over that is kept
  // 0.33 s holds sixteen steps of 0.02 s, which is 0.32 s, so the count goes from 3 to 19. The
  // 0.01 s left over and the 0.01 s of the next frame make the twentieth.
  EXPECT_EQ(fixed_steps, 19);
  rt.Step(0.01f);
  EXPECT_EQ(fixed_steps, 20);
  rt.Step(2.0f);  // a stall: at most 16 steps, the rest dropped
  EXPECT_EQ(fixed_steps, 36);
  rt.Step(0.01f);
  // Two seconds would be 100 steps; 16 ran and nothing was carried over. Had 0.01 s been kept,
  // this frame would have completed step 37.
  EXPECT_EQ(fixed_steps, 36);
}

// One game clock: the time read inside a fixed step stays within a step of the update phase's,
// also after a frame so long that the fixed steps were capped.
TEST(TimeTest, FixedStepClockKeepsUpAfterACappedFrame) {
  Runtime rt;
  float in_fixed = -1;
  rt.AddHook(Phase::FixedStep, 0, [&] { in_fixed = Time::time(); });
  for (float dt : {0.016f, 2.0f, 0.5f, 0.02f, 0.016f, 0.03f}) {
    SCOPED_TRACE(dt);
    in_fixed = -1;
    rt.Step(dt);
    // No fixed step ran in this frame, so there is nothing to compare: the first frame of 0.016 s
    // is shorter than one step of 0.02 s.
    if (in_fixed < 0) continue;
    EXPECT_LE(in_fixed, Time::time() + 1e-4f);
    EXPECT_GT(in_fixed, Time::time() - Time::fixedDeltaTime()) << "the fixed clock lags";
    EXPECT_NEAR(Time::fixedTime(), in_fixed, 1e-6f);
  }
}

TEST(RefTest, GoesEmptyOnDestroyAndThrowsNamingTheType) {
  Runtime rt;
  SceneObject& o = CreateObject("victim");
  Ref<SceneObject> r = &o;
  // The transform belongs to the object, so this reference must go empty with it although only the
  // object is destroyed.
  Ref<Transform> t = &o.transform();
  Ref<SceneObject> never;
  EXPECT_TRUE(r);
  Destroy(o);
  rt.Step(0.1f);
  EXPECT_FALSE(r);
  EXPECT_FALSE(t);
  EXPECT_TRUE(r == nullptr);
  try {
    (void)r->name();
    FAIL() << "expected MissingReferenceError";
  } catch (const MissingReferenceError& e) {
    EXPECT_NE(std::string(e.what()).find("engine::SceneObject"), std::string::npos) << e.what();
    EXPECT_NE(std::string(e.what()).find("destroyed"), std::string::npos) << e.what();
  }
  EXPECT_THROW((void)never->name(), MissingReferenceError);
}

TEST(FindTest, FirstActiveObjectOfATypeInHierarchyOrder) {
  Runtime rt;
  struct Marker : Behaviour {};
  SceneObject& a = CreateObject("a");
  SceneObject& b = CreateObject("b");
  auto& ma = a.AddComponent<Marker>();
  auto& mb = b.AddComponent<Marker>();
  EXPECT_EQ(FindFirstObjectByType<Marker>(), &ma);
  a.SetActive(false);
  EXPECT_EQ(FindFirstObjectByType<Marker>(), &mb);
  b.SetActive(false);
  EXPECT_EQ(FindFirstObjectByType<Marker>(), nullptr);
}

// Finding by type keeps components by type instead of walking the scenes; the walk stays the
// reference. Random trees, edited in every way that changes what a find sees, must agree with it.
TEST(FindTest, FindsByTypeExactlyAsAWalkOverTheScenesWould) {
  // Derived must be found when Base is asked for, and Other must not be.
  struct Base : Behaviour {};
  struct Derived : Base {};
  struct Other : Behaviour {};
  Runtime rt;
  // The callback collects matches and returns false each time, so the search never stops early and
  // visits every component it can reach.
  auto walk = [] {
    std::vector<Component*> out;
    FindFirstComponent([&](const Component& c) {
      if (dynamic_cast<const Base*>(&c)) out.push_back(const_cast<Component*>(&c));
      return false;
    });
    return out;
  };
  auto found = [] {
    std::vector<Component*> out;
    for (Base* b : FindObjectsByType<Base>()) out.push_back(b);
    return out;
  };
  std::vector<SceneObject*> objects;
  // A fixed seed gives the same edits on every run, so a failing round can be repeated.
  unsigned seed = 7;
  // Gives a number from 0 to n - 1; n must not be 0. The unsigned product wraps by design, and the
  // lowest 8 bits are dropped because they vary least in such a generator. From seed 7 the first
  // call gives seed 3429651764, shifted 13397077, and next(9) is 1.
  auto next = [&](unsigned n) {
    seed = seed * 1103515245u + 12345u;
    return (seed >> 8) % n;
  };
  for (int round = 0; round < 300; ++round) {
    // With no objects left the round must create one, since the other cases pick from the list.
    // Two of the nine numbers create, which keeps the trees growing.
    switch (objects.empty() ? 0 : next(9)) {
      case 0:
      case 1: {
        Transform* parent =
            objects.empty() || next(3) == 0
                ? nullptr
                : &objects[next(static_cast<unsigned>(objects.size()))]->transform();
        objects.push_back(&CreateObject("o" + std::to_string(round), parent));
        break;
      }
      case 2: {
        SceneObject& o = *objects[next(static_cast<unsigned>(objects.size()))];
        const unsigned kind = next(3);
        if (kind == 0) o.AddComponent<Base>();
        if (kind == 1)
          o.AddComponent<Derived>().set_enabled(next(2) == 0);  // disabled still counts
        if (kind == 2) o.AddComponent<Other>();
        break;
      }
      case 3: {
        SceneObject& o = *objects[next(static_cast<unsigned>(objects.size()))];
        o.SetActive(!o.activeSelf());
        break;
      }
      case 4: {
        SceneObject& o = *objects[next(static_cast<unsigned>(objects.size()))];
        SceneObject& p = *objects[next(static_cast<unsigned>(objects.size()))];
        // Moving o below one of its own descendants would close a loop, so such a pair is passed
        // over.
        if (!p.transform().IsChildOf(&o.transform()))
          o.transform().SetParent(next(4) == 0 ? nullptr : &p.transform());
        break;
      }
      case 5:
        // Nothing but the order of siblings changes here, and the order of the results must follow
        // it.
        objects[next(static_cast<unsigned>(objects.size()))]->transform().SetSiblingIndex(
            static_cast<int>(next(4)));
        break;
      case 6: {
        SceneObject& o = *objects[next(static_cast<unsigned>(objects.size()))];
        // No Step follows, so the component stays marked for destruction while the finds of this
        // and later rounds are compared.
        if (Base* b = o.GetComponent<Base>()) Destroy(b);
        break;
      }
      case 7: {
        // A destroyed object leaves with its subtree at the end of the frame.
        SceneObject* o = objects[next(static_cast<unsigned>(objects.size()))];
        Destroy(o);
        EXPECT_EQ(found(), walk()) << "round " << round << ", destroy pending";
        // The Step frees the object and its subtree, leaving raw pointers in objects that may no
        // longer be used. The references tell which ones survived, and the list is rebuilt from
        // those.
        std::vector<Ref<SceneObject>> refs(objects.begin(), objects.end());
        rt.Step(0.02f);
        objects.clear();
        for (auto& r : refs)
          if (r) objects.push_back(r.TryGet());
        break;
      }
      case 8:
        // Only an object without a parent is handed over, and front() is the oldest one left. The
        // finds must then agree across scenes as well.
        if (objects.front()->parent() == nullptr && next(2) == 0)
          DontDestroyOnLoad(*objects.front());
        break;
    }
    ASSERT_EQ(found(), walk()) << "round " << round;
    const auto all = walk();
    EXPECT_EQ(FindFirstObjectByType<Base>(), all.empty() ? nullptr : all.front());
  }
  // An object held outside the scenes (a template, one being built) is never found.
  auto detached = std::make_unique<SceneObject>("detached");
  detached->AddComponent<Derived>();
  EXPECT_EQ(found(), walk());
  for (Base* b : FindObjectsByType<Base>()) EXPECT_NE(&b->gameObject(), detached.get());
}

}  // namespace
