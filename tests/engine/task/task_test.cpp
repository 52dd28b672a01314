// Tasks: synchronous completion, failure and cancellation, and waiting on other tasks.

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>

#include "engine/core/log.h"
#include "engine/core/runtime.h"
#include "engine/rx/disposable.h"
#include "engine/task/task.h"

using namespace engine;

namespace {

// Small coroutines end in different ways, with a value, an exception or a cancellation, and some
// first wait on another task or on the frame loop. A body runs as soon as it is called and
// suspends only at an await that is not complete, so most of the tests need no Runtime. They look
// at the returned Task's state and Result, or at the log for unobserved failures.
Task<> AwaitCompleted(int* steps) {
  ++*steps;
  co_await Task<rx::Unit>::FromResult(rx::Unit{});
  ++*steps;
}

Task<int> Twice(Task<int> t) {
  co_return 2 * co_await t;
}

Task<> Fails() {
  // Does not suspend, so the exception is already stored when the caller receives the task.
  co_await Task<>::CompletedTask();
  throw std::runtime_error("no model");
}

Task<std::string> Catches(Task<> t) {
  try {
    co_await t;
  } catch (const std::exception& e) {
    co_return std::string("caught ") + e.what();
  }
  co_return "nothing";
}

Task<int> NextFrameValue() {
  co_await NextFrame{};
  co_return Time::frameCount();
}

}  // namespace

TEST(TaskTest, AwaitingACompletedTaskGoesOnSynchronously) {
  int steps = 0;
  Task<> t = AwaitCompleted(&steps);
  EXPECT_EQ(steps, 2);
  EXPECT_TRUE(t.IsCompletedSuccessfully());
  EXPECT_TRUE(Task<>().IsCompleted());
}

TEST(TaskTest, FailureCompletesTheTaskAsFailedAndReachesItsAwaiter) {
  Task<> failed = Fails();
  EXPECT_TRUE(failed.IsFaulted());
  EXPECT_THROW(failed.Result(), std::runtime_error);
  // Reading Result above did not use up the stored exception: awaiting the same task throws it
  // again.
  Task<std::string> handled = Catches(failed);
  EXPECT_EQ(handled.Result(), "caught no model");

  // The cancellation passes through Twice uncaught and makes the outer task canceled, not faulted.
  Task<int> canceled = Twice(Task<int>::FromCanceled());
  EXPECT_TRUE(canceled.IsCanceled());
  EXPECT_THROW(canceled.Result(), OperationCanceledException);
}

TEST(TaskTest, UnobservedFailureIsLoggedWhenTheTaskGoesAway) {
  LogCapture capture;
  { Task<> t = Fails(); }
  EXPECT_TRUE(capture.Contains("no model"));
  capture.Clear();
  {
    Task<> t = Fails();
    // Asking for the exception counts as observing it, so the end of this block logs nothing.
    EXPECT_TRUE(t.Exception() != nullptr);
  }
  EXPECT_TRUE(capture.entries().empty());
}

TEST(TaskTest, PendingTaskResumesItsAwaitersWhenCompletedByHand) {
  TaskCompletionSource<int> source;
  Task<int> doubled = Twice(source.GetTask());
  int seen = 0;
  doubled.OnCompleted([&] { seen = doubled.Result(); });
  EXPECT_FALSE(doubled.IsCompleted());
  // Reading a pending result throws instead of blocking.
  EXPECT_THROW(doubled.Result(), std::logic_error);
  // Resumes Twice and then the OnCompleted callback inside this call, so 21 has become 42 without
  // a frame loop.
  EXPECT_TRUE(source.TrySetResult(21));
  EXPECT_FALSE(source.TrySetResult(1));
  EXPECT_EQ(doubled.Result(), 42);
  EXPECT_EQ(seen, 42);

  TaskCompletionSource<int> failing;
  Task<int> after = Twice(failing.GetTask());
  failing.TrySetException(std::make_exception_ptr(std::runtime_error("lost")));
  EXPECT_TRUE(after.IsFaulted());
  (void)after.Exception();
}

TEST(TaskTest, TaskWaitingOnTheFrameLoopCompletesInTheNextFrame) {
  Runtime rt;
  rt.Step(0.1f);
  Task<int> t = NextFrameValue();
  EXPECT_FALSE(t.IsCompleted());
  rt.Step(0.1f);
  // The wait began after frame 1, so the body resumes in frame 2 and returns that number.
  EXPECT_EQ(t.Result(), 2);
}
