// Serial and composite disposables, and binding subscriptions to an object's lifetime.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/runtime.h"
#include "engine/core/scene.h"
#include "engine/rx/rx.h"

using namespace engine;
using namespace engine::rx;

// Counts how often cleanup callbacks run, to show exactly when a disposable ends: when it is
// replaced, cleared, disposed, or when the last handle to its bag goes. The lifetime tests bind
// disposables to scene objects with AddTo and then step the Runtime, because Destroy only takes
// hold at the end of a frame. The reload test carries the same binding through a scene change,
// with Listener logging bus messages and Announcer publishing one from OnEnable.
TEST(DisposableTest, SerialDisposesThePreviousAndAnythingSetAfterDisposal) {
  int a = 0, b = 0, c = 0;
  SerialDisposable serial;
  serial.SetDisposable(Disposable::Create([&] { ++a; }));
  serial.SetDisposable(Disposable::Create([&] { ++b; }));
  EXPECT_EQ(a, 1);
  EXPECT_EQ(b, 0);
  serial.Dispose();
  // A disposed SerialDisposable still takes a new disposable but ends it on the spot, so c reaches
  // 1 with no further Dispose call.
  serial.SetDisposable(Disposable::Create([&] { ++c; }));
  EXPECT_EQ(b, 1);
  EXPECT_EQ(c, 1);
}

TEST(DisposableTest, CompositeDisposesAllAndLaterAdditionsAndEndsWithItsLastHandle) {
  int n = 0;
  {
    CompositeDisposable bag;
    bag.Add(Disposable::Create([&] { ++n; }));
    bag.Add(Disposable::Create([&] { ++n; }));
    EXPECT_EQ(bag.Count(), 2u);
    // Clear runs both held callbacks, taking n from 0 to 2, but unlike Dispose it leaves the bag
    // open, so the next entry is held instead of run at once.
    bag.Clear();
    EXPECT_EQ(n, 2);
    bag.Add(Disposable::Create([&] { ++n; }));  // still usable after Clear
    EXPECT_EQ(n, 2);
  }
  EXPECT_EQ(n, 3);  // the holder went away
  CompositeDisposable bag;
  bag.Dispose();
  bag.Add(Disposable::Create([&] { ++n; }));
  EXPECT_EQ(n, 4);
}

TEST(LifetimeTest, SubscriptionBoundToAnObjectEndsWhenItIsDestroyed) {
  Runtime rt;
  Subject<int> s;
  SceneObject& owner = CreateObject("owner");
  int heard = 0;
  s.Subscribe([&](int) { ++heard; }).AddTo(owner);
  AddTo(s.Subscribe([&](int) { ++heard; }), owner);
  s.OnNext(1);
  Destroy(owner);
  s.OnNext(2);  // destroy is deferred to the end of the frame: still alive
  rt.Step(0.1f);
  s.OnNext(3);
  // Two subscriptions each hear the values 1 and 2, which makes 4; the value 3 comes after the
  // owner's end and reaches neither.
  EXPECT_EQ(heard, 4);
  EXPECT_FALSE(s.HasObservers());
}

TEST(LifetimeTest, OnlyTheDestroyedOwnersBindingsEndEachOnce) {
  std::vector<int> ended(5, 0);  // outlives the runtime, which ends the rest
  Runtime rt;
  std::vector<SceneObject*> owners;
  for (int i = 0; i < 5; ++i) {
    owners.push_back(&CreateObject("o" + std::to_string(i)));
    // The index i is captured by value because the callbacks run after the loop has finished with
    // it, while the counts go to the shared vector by reference.
    for (int k = 0; k < 20; ++k) Disposable::Create([&ended, i] { ++ended[i]; }).AddTo(*owners[i]);
  }
  Destroy(*owners[0]);
  Destroy(*owners[3]);
  Destroy(*owners[4]);
  rt.Step(0.1f);
  EXPECT_EQ(ended, (std::vector<int>{20, 0, 0, 20, 20}));
  Destroy(*owners[1]);
  rt.Step(0.1f);
  // A further frame would push a count past 20 if a binding could end twice.
  rt.Step(0.1f);
  EXPECT_EQ(ended, (std::vector<int>{20, 20, 0, 20, 20}));
}

TEST(LifetimeTest, BindingToADestroyedOrMissingObjectDisposesAtOnce) {
  Runtime rt;
  Subject<int> s;
  SceneObject& gone = CreateObject("gone");
  Ref<Object> ref(&gone);
  Destroy(gone);
  rt.Step(0.1f);
  Disposable d = s.Subscribe([](int) {});
  d.AddTo(ref);
  EXPECT_TRUE(d.IsDisposed());
  Disposable e = s.Subscribe([](int) {});
  e.AddTo(static_cast<const Object*>(nullptr));
  EXPECT_TRUE(e.IsDisposed());
}

namespace {
// Subscribes to the bus when it is enabled, as a stage controller does.
struct Listener : Behaviour {
  std::vector<std::string>* log = nullptr;
  std::string id;
  // Called by hand once the scene is loaded, and log must be set by then. The handler captures
  // this, which stays valid only because AddTo ends the subscription together with the component.
  void Listen() {
    MessageBroker::Default()
        .Receive<std::string>()
        .Subscribe([this](const std::string& m) { log->push_back(id + ":" + m); })
        .AddTo(this);
  }
};
struct Announcer : Behaviour {
  void OnEnable() override { MessageBroker::Default().Publish("Hello"); }
};
}  // namespace

TEST(LifetimeTest, SceneReloadEndsOldSubscriptionsBeforeTheNewSceneRuns) {
  Runtime rt;
  std::vector<std::string> log;
  int builds = 0;
  SceneManager::RegisterScene("Stage", [&](Scene& scene) {
    auto root = std::make_unique<SceneObject>("root");
    auto& l = root->AddComponent<Listener>();
    l.log = &log;
    l.id = "scene" + std::to_string(++builds);
    // Only the second build announces itself, and the new listener has not called Listen by then,
    // so a logged "Hello" could only come from the old listener.
    if (builds > 1) root->AddComponent<Announcer>();
    scene.AddRoot(std::move(root));
  });
  SceneManager::LoadSceneNow("Stage");
  SceneManager::GetActiveScene()->Find("root")->GetComponent<Listener>()->Listen();
  SceneManager::LoadScene("Stage");
  rt.Step(0.1f);
  // The old scene's listener is destroyed before the new scene announces itself.
  EXPECT_EQ(log, std::vector<std::string>{});
  SceneManager::GetActiveScene()->Find("root")->GetComponent<Listener>()->Listen();
  MessageBroker::Default().Publish("Again");
  EXPECT_EQ(log, (std::vector<std::string>{"scene2:Again"}));
  Destroy(*SceneManager::GetActiveScene()->Find("root"));
  rt.Step(0.1f);
}
