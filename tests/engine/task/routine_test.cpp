// Routines on behaviours: where in the frame they resume, and that they end with their behaviour.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/log.h"
#include "engine/core/runtime.h"
#include "engine/core/scene_object.h"
#include "engine/rx/rx.h"
#include "engine/task/routine.h"
#include "engine/tween/tween.h"

using namespace engine;

namespace {

// Say writes entries such as "step@3", a text and the frame number, to the log that RoutineTest
// attaches for the length of one test. The coroutines below are started on Host behaviours with
// StartRoutine, and the tests step a Runtime to see where in the frame they resume and when their
// locals are destroyed. A routine ends with its behaviour at the latest, and its handle can stop
// it sooner.
std::vector<std::string>* g_log = nullptr;
void Say(const std::string& s) {
  g_log->push_back(s + "@" + std::to_string(Time::frameCount()));
}

// Sets a flag when destroyed, so a test can see a routine's locals go.
struct Guard {
  // Points at a variable of the test, which has to outlive the routine because the write happens
  // when the coroutine frame is destroyed.
  bool* flag;
  ~Guard() { *flag = true; }
};

Routine Steps(int n) {
  Say("begin");
  for (int i = 0; i < n; ++i) {
    co_await NextFrame{};
    Say("step");
  }
}

// The loop never returns, so the guard fires only when the suspended frame is destroyed from
// outside.
Routine WaitForever(bool* ended, int* resumed) {
  Guard g{ended};
  for (;;) {
    co_await NextFrame{};
    ++*resumed;
  }
}

Routine AwaitTask(Task<int> t, int* got) {
  *got = co_await t;
}

// Waits a frame first, so the exception leaves from a resume inside the frame loop and not from
// StartRoutine.
Routine Throws(bool canceled) {
  co_await NextFrame{};
  if (canceled) throw OperationCanceledException();
  throw std::runtime_error("boom");
}

// OnStart runs in the first step after creation, so a test can still change steps after
// AddComponent. Each Host also runs a Steps routine of its own.
struct Host : Behaviour {
  int steps = 1;
  void OnStart() override { StartRoutine(*this, Steps(steps)); }
  void OnUpdate() override { Say("update"); }
};

class RoutineTest : public ::testing::Test {
 protected:
  // Say dereferences g_log without a check, so it must be set before a Host runs.
  void SetUp() override { g_log = &log; }
  void TearDown() override { g_log = nullptr; }
  std::vector<std::string> log;
};

}  // namespace

TEST_F(RoutineTest, ResumesOneFrameLaterAfterTheFrameStreamBeforeTimersAndTweens) {
  Runtime rt;
  rt.Step(0.1f);  // frame 1
  CreateObject("host").AddComponent<Host>().steps = 2;
  rx::Disposable every = rx::EveryUpdate().Subscribe([] { Say("every"); });
  rx::Disposable timer = rx::Timer(0.1f).Subscribe([] { Say("timer"); });
  float v = 0;
  Tween t =
      tween::To([&] { return v; }, [&](float x) { v = x; }, 1, 1).OnStart([] { Say("tween"); });
  rt.Step(0.1f);  // frame 2: the routine starts in OnStart and waits
  rt.Step(0.1f);
  rt.Step(0.1f);
  rt.Step(0.1f);
  // Frames 3 and 4 show update, then the frame stream, then the routine. In frame 2 the routine
  // has only begun, so its first "step" carries 3; with n = 2 it has finished after frame 4, and
  // frame 5 shows no step.
  EXPECT_EQ(log, (std::vector<std::string>{"begin@2", "update@2", "every@2", "timer@2", "tween@2",
                                           "update@3", "every@3", "step@3", "update@4", "every@4",
                                           "step@4", "update@5", "every@5"}));
  every.Dispose();
}

TEST_F(RoutineTest, EndsWithItsBehaviourWhereverItWaits) {
  Runtime rt;
  Host& a = CreateObject("a").AddComponent<Host>();
  Host& b = CreateObject("b").AddComponent<Host>();
  bool ended = false;
  int resumed = 0, got = 0;
  RoutineHandle h = StartRoutine(a, WaitForever(&ended, &resumed));
  TaskCompletionSource<int> source;
  // This routine waits on a task and the one above on the frame loop, so both kinds of wait are
  // covered.
  StartRoutine(b, AwaitTask(source.GetTask(), &got));
  rt.Step(0.1f);
  rt.Step(0.1f);
  EXPECT_EQ(resumed, 2);
  EXPECT_TRUE(h.IsRunning());
  Destroy(a.gameObject());
  Destroy(b.gameObject());
  rt.Step(0.1f);           // still alive in this frame's updates
  EXPECT_TRUE(ended);      // its locals went with the behaviour, at the end of that frame
  source.TrySetResult(5);  // the task completes after its awaiting routine's behaviour is gone
  rt.Step(0.1f);
  // The step after Destroy still resumed the routine, taking the count from 2 to 3; the last step
  // adds nothing.
  EXPECT_EQ(resumed, 3);
  EXPECT_EQ(got, 0);
  EXPECT_FALSE(h.IsRunning());
}

TEST_F(RoutineTest, StopEndsItAndItsOwnStopTakesEffectAtItsNextWait) {
  Runtime rt;
  Host& host = CreateObject("host").AddComponent<Host>();
  bool ended = false;
  int resumed = 0;
  RoutineHandle h = StartRoutine(host, WaitForever(&ended, &resumed));
  rt.Step(0.1f);
  // Stopping from outside destroys the suspended frame at once, so the guard has already fired on
  // the next line.
  h.Stop();
  EXPECT_TRUE(ended);
  EXPECT_FALSE(h.IsRunning());
  rt.Step(0.1f);
  EXPECT_EQ(resumed, 1);

  int after = 0;
  RoutineHandle self;
  // The pointers are parameters and not captures: parameters are copied into the coroutine frame,
  // while captures stay in the closure and would dangle if it went away first.
  auto stopper = [](RoutineHandle* me, int* after) -> Routine {
    co_await NextFrame{};
    me->Stop();
    ++*after;  // runs to its next wait
    co_await NextFrame{};
    ++*after;
  };
  // StartRoutine runs the body up to its first wait before it returns, and self is assigned only
  // after that. The leading NextFrame therefore keeps Stop from being called on the still empty
  // handle.
  self = StartRoutine(host, stopper(&self, &after));
  for (int i = 0; i < 3; ++i) rt.Step(0.1f);
  EXPECT_EQ(after, 1);

  bool e1 = false, e2 = false;
  int r1 = 0, r2 = 0;
  RoutineHandle h1 = StartRoutine(host, WaitForever(&e1, &r1));
  RoutineHandle h2 = StartRoutine(host, WaitForever(&e2, &r2));
  StopAllRoutines(host);
  EXPECT_TRUE(e1 && e2);
  EXPECT_FALSE(h1.IsRunning() || h2.IsRunning());
}

TEST_F(RoutineTest, EscapingExceptionIsLoggedWithTheObjectNameAndCancellationIsQuiet) {
  Runtime rt;
  Host& host = CreateObject("Spinner").AddComponent<Host>();
  LogCapture capture;
  StartRoutine(host, Throws(false));
  StartRoutine(host, Throws(true));
  rt.Step(0.1f);
  // Both routines throw in this step, but OperationCanceledException ends its routine without an
  // entry.
  ASSERT_EQ(capture.entries().size(), 1u);
  EXPECT_TRUE(capture.Contains("Spinner"));
  EXPECT_TRUE(capture.Contains("boom"));
}

TEST_F(RoutineTest, DelayAndWaitUntilResumeOnGameTimeAndOncePerFrame) {
  Runtime rt;
  Host& host = CreateObject("host").AddComponent<Host>();
  std::vector<int> frames;
  bool flag = false;
  int checks = 0;
  auto delayed = [](std::vector<int>* out) -> Routine {
    co_await Delay(0.25f);
    out->push_back(Time::frameCount());
  };
  auto until = [](bool* f, int* n, std::vector<int>* out) -> Routine {
    co_await WaitUntil([f, n] {
      ++*n;
      return *f;
    });
    out->push_back(100 + Time::frameCount());
  };
  StartRoutine(host, delayed(&frames));
  StartRoutine(host, until(&flag, &checks, &frames));
  EXPECT_EQ(checks, 1);  // checked once when it began
  rt.Step(0.1f);
  rt.Step(0.1f);
  flag = true;
  rt.Step(0.1f);
  rt.Step(0.1f);
  // The delay of 0.25 s is over in frame 3, at 0.3 s. The flag is set before that same frame,
  // which the second routine records as 100 + 3.
  EXPECT_EQ(frames, (std::vector<int>{3, 103}));
  // One check at the start and one in each of frames 1 to 3; the fourth step adds none because the
  // wait is over.
  EXPECT_EQ(checks, 4);
}
