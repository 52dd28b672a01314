// Cancellation sources and tokens: callbacks, links, and tokens tied to an object's destruction.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/runtime.h"
#include "engine/core/scene_object.h"
#include "engine/rx/frame_streams.h"
#include "engine/task/task.h"

using namespace engine;

// A source triggers cancellation and its tokens make it visible: by polling, through registered
// callbacks, as an exception, or by ending a task that awaits NextFrame with the token. Cancel
// acts at once, so the first tests need no frame loop; the later ones step a Runtime because
// object destruction and per-frame subscriptions depend on it.
TEST(CancellationTest, CallbacksRunOnceInOrderAndUnregisterWhenDisposed) {
  CancellationTokenSource source;
  CancellationToken token = source.Token();
  std::vector<std::string> log;
  rx::Disposable a = token.Register([&] { log.push_back("a"); });
  rx::Disposable b = token.Register([&] { log.push_back("b"); });
  rx::Disposable c = token.Register([&] { log.push_back("c"); });
  b.Dispose();
  EXPECT_FALSE(token.IsCancellationRequested());
  source.Cancel();
  // The second Cancel must find nothing left to run, or "a" and "c" would be logged twice.
  source.Cancel();
  EXPECT_EQ(log, (std::vector<std::string>{"a", "c"}));
  EXPECT_THROW(token.ThrowIfCancellationRequested(), OperationCanceledException);
  // Registering on a token that is already cancelled runs the callback immediately, so a late
  // registration does not miss the event.
  rx::Disposable late = token.Register([&] { log.push_back("late"); });
  EXPECT_EQ(log.back(), "late");
  EXPECT_FALSE(CancellationToken::None().CanBeCanceled());
}

TEST(CancellationTest, LinkedSourceFollowsAnyOfItsTokensButNotTheOtherWay) {
  CancellationTokenSource a, b;
  CancellationTokenSource linked =
      CancellationTokenSource::CreateLinkedTokenSource({a.Token(), b.Token()});
  linked.Token().ThrowIfCancellationRequested();
  b.Cancel();
  EXPECT_TRUE(linked.IsCancellationRequested());
  EXPECT_FALSE(a.IsCancellationRequested());

  CancellationTokenSource c;
  CancellationTokenSource child = CancellationTokenSource::CreateLinkedTokenSource({c.Token()});
  child.Cancel();
  EXPECT_FALSE(c.IsCancellationRequested());
  CancellationTokenSource unlinked = CancellationTokenSource::CreateLinkedTokenSource({c.Token()});
  // Disposing cuts the link to c, so the Cancel that follows no longer reaches this source.
  unlinked.Dispose();
  c.Cancel();
  EXPECT_FALSE(unlinked.IsCancellationRequested());

  // Linking to a token that is already cancelled gives a source that is cancelled from the start.
  EXPECT_TRUE(
      CancellationTokenSource::CreateLinkedTokenSource({c.Token()}).IsCancellationRequested());
}

namespace {
// The loop has no exit of its own: it ends when cancellation surfaces at the co_await, which
// leaves the task canceled. Until then the counter goes up once per resumed frame.
Task<> Follow(CancellationToken token, int* frames) {
  for (;;) {
    co_await NextFrame(token);
    ++*frames;
  }
}
}  // namespace

TEST(CancellationTest, TokenOnDestroyCancelsAtTheEndOfTheFrameAndEndsTheWaitAsCanceled) {
  Runtime rt;
  SceneObject& finger = CreateObject("finger");
  CancellationToken token = GetCancellationTokenOnDestroy(finger);
  CancellationTokenSource source = CancellationTokenSource::CreateLinkedTokenSource({token});
  int frames = 0;
  Task<> follow = Follow(source.Token(), &frames);
  rt.Step(0.1f);
  rt.Step(0.1f);
  // Destruction takes effect at the end of the next step, so the token is still quiet here and the
  // follower gets to count a third frame.
  Destroy(finger);
  EXPECT_FALSE(token.IsCancellationRequested());
  rt.Step(0.1f);
  EXPECT_TRUE(token.IsCancellationRequested());
  EXPECT_TRUE(source.IsCancellationRequested());
  EXPECT_EQ(frames, 3);
  rt.Step(0.1f);
  EXPECT_TRUE(follow.IsCanceled());
  EXPECT_EQ(frames, 3);
  // With no object to wait for, the token comes back already cancelled.
  EXPECT_TRUE(GetCancellationTokenOnDestroy(nullptr).IsCancellationRequested());
}

TEST(CancellationTest, SubscriptionDisposedOnCancelStopsItsPerFrameWork) {
  Runtime rt;
  CancellationTokenSource source;
  int frames = 0;
  DisposeOnCancel(rx::EveryUpdate().Subscribe([&] { ++frames; }), source.Token());
  rt.Step(0.1f);
  source.Cancel();
  rt.Step(0.1f);
  EXPECT_EQ(frames, 1);
  rx::Disposable late = rx::EveryUpdate().Subscribe([&] { ++frames; });
  // The source was cancelled earlier, so the subscription is disposed within this call.
  DisposeOnCancel(late, source.Token());
  EXPECT_TRUE(late.IsDisposed());
}
