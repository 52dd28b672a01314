// Subjects, operators and reactive properties: synchronous ordered delivery, and subscribing,
// disposing or destroying the subject from inside a delivery.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/rx/rx.h"

using namespace engine;
using namespace engine::rx;

// Pushes values through subjects, operators, properties and events, and compares what the
// subscribers logged with the exact expected order. Delivery happens inside the OnNext, SetValue
// or Invoke call, so results are checked right after it, with no frame step. Only the tests that
// destroy scene objects need a Runtime. Several handlers act on the source or on other
// subscriptions while a delivery is still under way.
TEST(SubjectTest, DeliversSynchronouslyInSubscriptionOrderUntilDisposed) {
  Subject<int> s;
  std::vector<std::string> log;
  Disposable a = s.Subscribe([&](int v) { log.push_back("a" + std::to_string(v)); });
  Disposable b = s.Subscribe([&](int v) { log.push_back("b" + std::to_string(v)); });
  s.OnNext(1);
  EXPECT_EQ(log, (std::vector<std::string>{"a1", "b1"}));
  a.Dispose();
  a.Dispose();  // twice is harmless
  s.OnNext(2);
  EXPECT_EQ(log, (std::vector<std::string>{"a1", "b1", "b2"}));
  EXPECT_TRUE(a.IsDisposed());
  EXPECT_EQ(s.ObserverCount(), 1u);
}

TEST(SubjectTest, SubscribeAndDisposeInsideDelivery) {
  Subject<int> s;
  std::vector<std::string> log;
  // Declared before the handlers because the first one captures them by reference and uses them
  // during a delivery.
  Disposable late, victim, self;
  // First subscriber: disposes the third, adds a new one, and disposes itself on the 2nd value.
  self = s.Subscribe([&](int v) {
    log.push_back("self" + std::to_string(v));
    if (v == 1) {
      // The victim stands later in the same delivery, yet it never hears 1: disposal counts at
      // once, even for a value already on its way.
      victim.Dispose();
      // A subscriber added during a delivery starts with the next value, so its first entry is
      // "late2" and not "late1".
      late = s.Subscribe([&](int x) { log.push_back("late" + std::to_string(x)); });
    }
    if (v == 2) self.Dispose();
  });
  Disposable keep = s.Subscribe([&](int v) { log.push_back("keep" + std::to_string(v)); });
  victim = s.Subscribe([&](int v) { log.push_back("victim" + std::to_string(v)); });
  s.OnNext(1);
  s.OnNext(2);
  s.OnNext(3);
  EXPECT_EQ(log, (std::vector<std::string>{"self1", "keep1", "self2", "keep2", "late2", "keep3",
                                           "late3"}));
}

TEST(SubjectTest, SubjectDestroyedByItsSubscriberFinishesSafely) {
  auto s = std::make_unique<Subject<int>>();
  int calls = 0;
  Disposable d1 = s->Subscribe([&](int) {
    ++calls;
    // This destroys the subject while its own OnNext is still running. The delivery goes on to the
    // second subscriber all the same, which is why calls ends at 2.
    s.reset();
  });
  Disposable d2 = s->Subscribe([&](int) { ++calls; });
  // The view is taken while the subject lives and is used after it is gone; subscribing through it
  // then gives back a handle that is already disposed.
  Observable<int> view = s->AsObservable();
  s->OnNext(1);
  EXPECT_EQ(calls, 2);
  d1.Dispose();  // after the subject is gone
  EXPECT_TRUE(view.Subscribe([](int) {}).IsDisposed());
}

TEST(SubjectTest, CompletionEndsSubscriptionsAndReachesLateSubscribers) {
  Subject<Unit> s;
  int next = 0, done = 0;
  Disposable d = s.Subscribe([&] { ++next; }, [&] { ++done; });
  s.OnNext();
  s.OnCompleted();
  // Once completed, the subject ignores further values and a second completion, so both counters
  // stay at 1.
  s.OnNext();
  s.OnCompleted();
  EXPECT_EQ(next, 1);
  EXPECT_EQ(done, 1);
  EXPECT_TRUE(d.IsDisposed());
  (void)s.Subscribe([&] { ++next; }, [&] { ++done; });
  // A subscriber that arrives after completion is told of the completion only: done rises to 2
  // while next stays at 1.
  EXPECT_EQ(done, 2);
  EXPECT_EQ(next, 1);
}

TEST(OperatorTest, WhereSelectSkipAndDistinct) {
  Subject<int> s;
  std::vector<std::string> out;
  Disposable d = s.Where([](int v) { return v % 2 == 0; })
                     .Select([](int v) { return std::to_string(v * 10); })
                     .Subscribe([&](const std::string& v) { out.push_back(v); });
  std::vector<int> distinct;
  Disposable e = s.Skip(1).DistinctUntilChanged().Subscribe([&](int v) { distinct.push_back(v); });
  for (int v : {1, 2, 2, 3, 4}) s.OnNext(v);
  // Of 1, 2, 2, 3, 4 the filter keeps 2, 2 and 4, and each is multiplied by 10. The other chain
  // skips the leading 1 and merges the repeated 2, leaving 2, 3, 4.
  EXPECT_EQ(out, (std::vector<std::string>{"20", "20", "40"}));
  EXPECT_EQ(distinct, (std::vector<int>{2, 3, 4}));
  // Disposing the end of a chain ends the subscription at the subject.
  d.Dispose();
  e.Dispose();
  EXPECT_FALSE(s.HasObservers());
}

TEST(OperatorTest, TakeEndsTheSourceSubscriptionEvenWhenItEmitsWhileSubscribing) {
  ReactiveProperty<int> p(7);
  std::vector<int> got;
  int done = 0;
  // The property emits 7 from within Subscribe, so First is finished before the subscribing call
  // has returned. The source subscription must still end, or the 8 below would find an observer
  // left on p.
  Disposable d = p.First().Subscribe([&](int v) { got.push_back(v); }, [&] { ++done; });
  p.SetValue(8);
  EXPECT_EQ(got, (std::vector<int>{7}));
  EXPECT_EQ(done, 1);
  EXPECT_FALSE(p.HasObservers());

  Subject<int> s;
  // The second value is delivered and then completes the stream, so 3 is not heard. The vector and
  // the counter carry on from the first half: 7 and one completion.
  Disposable t = s.Take(2).Subscribe([&](int v) { got.push_back(v); }, [&] { ++done; });
  s.OnNext(1);
  s.OnNext(2);
  s.OnNext(3);
  EXPECT_EQ(got, (std::vector<int>{7, 1, 2}));
  EXPECT_EQ(done, 2);
  EXPECT_FALSE(s.HasObservers());
}

TEST(ReactivePropertyTest, EmitsCurrentValueOnSubscribeThenDistinctChanges) {
  ReactiveProperty<std::string> p("Ready");
  const ReadOnlyReactiveProperty<std::string>& view = p.ReadOnly();
  std::vector<std::string> seen;
  Disposable d = view.Subscribe([&](const std::string& v) { seen.push_back(v); });
  p.SetValue("Ready");  // unchanged: nobody is told
  p.SetValue("Playing");
  // Forcing skips the equality check, which accounts for the second "Playing" in the log.
  p.SetValueAndForceNotify("Playing");
  EXPECT_EQ(seen, (std::vector<std::string>{"Ready", "Playing", "Playing"}));
  EXPECT_EQ(view.Value(), "Playing");
}

TEST(ReactivePropertyTest, SubscriberThatChangesTheValueLetsLaterOnesSeeEachValueInOrder) {
  ReactiveProperty<int> p(0);
  std::vector<int> second;
  Disposable a = p.Subscribe([&](int v) {
    // Only the value 1 triggers the change, so the nested call for 2 does not set off another.
    if (v == 1) p.SetValue(2);
  });
  Disposable b = p.Subscribe([&](int v) { second.push_back(v); });
  p.SetValue(1);
  // b is told of 2 from inside a's handler, then of the 1 it was being told about.
  EXPECT_EQ(second, (std::vector<int>{0, 2, 1}));
  // The late 1 that b hears is only a notification; the stored value remains the one set last.
  EXPECT_EQ(p.Value(), 2);
}

TEST(FromEventTest, ListenerAddedOnSubscribeAndRemovedOnDispose) {
  Event<> click;
  int clicks = 0;
  Disposable d = FromEvent(click).Subscribe([&] { ++clicks; });
  EXPECT_EQ(click.listenerCount(), 1u);
  click.Invoke();
  d.Dispose();
  click.Invoke();
  EXPECT_EQ(clicks, 1);
  EXPECT_EQ(click.listenerCount(), 0u);

  Event<int, std::string> two;
  std::tuple<int, std::string> last;
  // An event with several arguments arrives as one tuple, since a stream carries a single value.
  Disposable e = FromEvent(two).Subscribe([&](const std::tuple<int, std::string>& v) { last = v; });
  two.Invoke(3, "x");
  EXPECT_EQ(last, std::make_tuple(3, std::string("x")));
  e.Dispose();
}

TEST(FromEventTest, DisposedMidEventHearsNoMoreAndOwnerGoneIsSafe) {
  Runtime rt;
  struct Button : Behaviour {
    // The event is a member of the component, so it is destroyed along with the button.
    Event<> onClick;
  };
  Button& button = CreateObject("button").AddComponent<Button>();
  int second = 0;
  Disposable d2;
  // The handler reaches d2 by reference, though d2 is assigned only on the next line. When the
  // event fires, the first listener disposes the second before its turn, so second stays 0.
  Disposable d1 = FromEvent(button.onClick, &button).Subscribe([&] { d2.Dispose(); });
  d2 = FromEvent(button.onClick, &button).Subscribe([&] { ++second; });
  button.onClick.Invoke();
  EXPECT_EQ(second, 0);
  Destroy(button.gameObject());
  rt.Step(0.1f);
  d1.Dispose();  // the event went with its button: disposal must not touch it
  EXPECT_TRUE(d1.IsDisposed());
}

namespace {
struct Hit {
  int strength;
};
}  // namespace

TEST(ObjectEventsTest, RaisedPerObjectAndCompletedAfterDestroy) {
  Runtime rt;
  SceneObject& a = CreateObject("a");
  SceneObject& b = CreateObject("b");
  std::vector<std::string> log;
  Disposable da = ObjectEvents<Hit>::Observe(a).Subscribe(
      [&](const Hit& h) { log.push_back("a" + std::to_string(h.strength)); },
      [&] { log.push_back("a done"); });
  Disposable db = ObjectEvents<Hit>::Observe(b).Subscribe(
      [&](const Hit& h) { log.push_back("b" + std::to_string(h.strength)); });
  EXPECT_TRUE(ObjectEvents<Hit>::HasObservers(a));
  ObjectEvents<Hit>::Raise(a, Hit{1});
  ObjectEvents<Hit>::Raise(b, Hit{2});
  Destroy(a);
  // The destroy is carried out in this step and completes the stream of a, which puts "a done"
  // between "b2" and "b3"; the stream of b carries on.
  rt.Step(0.1f);
  ObjectEvents<Hit>::Raise(b, Hit{3});
  EXPECT_EQ(log, (std::vector<std::string>{"a1", "b2", "a done", "b3"}));
}
