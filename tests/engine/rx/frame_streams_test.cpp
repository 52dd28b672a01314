// Frame streams and timers: which phase of the frame they fire in, on scaled game time.

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "engine/core/log.h"
#include "engine/core/runtime.h"
#include "engine/rx/rx.h"

using namespace engine;
using namespace engine::rx;

namespace {
// Steps a Runtime by hand, in frames of 0.1 s, and records in which frame and in what order stream
// and timer callbacks run. Phases logs the ordinary component updates, which gives the ordering
// test fixed points to compare the streams with. The other tests change one condition at a time:
// time scale, pause, disposal, a destroyed owner, a timer started by a timer, and callbacks that
// throw.
struct Phases : Behaviour {
  std::vector<std::string>* log = nullptr;
  void OnUpdate() override { log->push_back("update"); }
  void OnLateUpdate() override { log->push_back("late"); }
};
}  // namespace

TEST(FrameStreamsTest, EveryUpdateAfterUpdatesTimersAfterItAndEveryLateUpdateAfterLateUpdates) {
  Runtime rt;
  std::vector<std::string> log;
  // The log pointer has to be set before the first step, because the update hooks use it without a
  // check.
  CreateObject("o").AddComponent<Phases>().log = &log;
  // The three subscriptions are made in the reverse of the expected firing order, so only the
  // frame phase can explain the result.
  Disposable late = EveryLateUpdate().Subscribe([&] { log.push_back("every-late"); });
  Disposable timer = Timer(0.1f).Subscribe([&] { log.push_back("timer"); });
  Disposable update = EveryUpdate().Subscribe([&] { log.push_back("every-update"); });
  rt.Step(0.1f);
  EXPECT_EQ(log,
            (std::vector<std::string>{"update", "every-update", "timer", "late", "every-late"}));
  log.clear();
  update.Dispose();
  rt.Step(0.1f);
  EXPECT_EQ(log, (std::vector<std::string>{"update", "late", "every-late"}));
  late.Dispose();
}

TEST(FrameStreamsTest, TimerFiresOnceInTheFirstFrameItIsDueOnScaledTime) {
  struct Case {
    float seconds, time_scale;
    int frame;  // frames of 0.1 s after the subscription in which it fires
  };
  // A timer fires in the first frame whose elapsed time reaches it: 0.25 s is not met at 0.2 but
  // is at 0.3, hence frame 3. At half scale a frame adds 0.05 s, so 0.3 s takes 6 frames. Zero
  // seconds still waits for the next frame.
  for (Case c : {Case{0.3f, 1, 3}, Case{0.25f, 1, 3}, Case{0.3f, 0.5f, 6}, Case{0, 1, 1}}) {
    Runtime rt;
    Time::set_timeScale(c.time_scale);
    rt.Step(0.1f);
    int fired_at = -1, fires = 0, completions = 0;
    Disposable d = Timer(c.seconds).Subscribe(
        [&] {
          ++fires;
          // The step before the subscription was frame 1, so the first frame after it has count 2;
          // subtracting 1 gives frames since the subscription.
          fired_at = Time::frameCount() - 1;
        },
        [&] { ++completions; });
    for (int i = 0; i < 10; ++i) rt.Step(0.1f);
    EXPECT_EQ(fired_at, c.frame) << c.seconds << " s at scale " << c.time_scale;
    EXPECT_EQ(fires, 1);
    EXPECT_EQ(completions, 1);
  }
}

TEST(FrameStreamsTest, PausedClockHoldsTimersAndDisposedTimerNeverFires) {
  Runtime rt;
  int a = 0, b = 0;
  Disposable da = Timer(0.2f).Subscribe([&] { ++a; });
  Disposable db = Timer(0.2f).Subscribe([&] { ++b; });
  // At scale 0 the five steps add no game time, so both 0.2 s timers are still pending when db is
  // disposed.
  Time::set_timeScale(0);
  for (int i = 0; i < 5; ++i) rt.Step(0.1f);
  EXPECT_EQ(a, 0);
  db.Dispose();
  Time::set_timeScale(1);
  for (int i = 0; i < 3; ++i) rt.Step(0.1f);
  EXPECT_EQ(a, 1);
  EXPECT_EQ(b, 0);
}

TEST(FrameStreamsTest, TimerBoundToADestroyedObjectNeverFires) {
  Runtime rt;
  SceneObject& owner = CreateObject("controller");
  int fired = 0;
  Timer(0.3f).Subscribe([&] { ++fired; }).AddTo(owner);
  // Destroyed in the frame the timer falls due: its destroy runs after the timers of that frame,
  // so the object is still alive there; here it goes one frame before.
  rt.Step(0.1f);
  Destroy(owner);
  // The owner goes at the end of this frame, with 0.2 s elapsed, so the binding is gone before the
  // third frame reaches 0.3 s.
  rt.Step(0.1f);
  for (int i = 0; i < 5; ++i) rt.Step(0.1f);
  EXPECT_EQ(fired, 0);
}

TEST(FrameStreamsTest, TimerStartedFromATimerCallbackWaitsForItsOwnDueTime) {
  Runtime rt;
  std::vector<int> frames;
  Disposable inner;
  Disposable outer = Timer(0.1f).Subscribe([&] {
    frames.push_back(Time::frameCount());
    // A zero timer started during the timer phase does not join the pass that is running; it fires
    // in frame 2.
    inner = Timer(0).Subscribe([&] { frames.push_back(Time::frameCount()); });
  });
  for (int i = 0; i < 3; ++i) rt.Step(0.1f);
  EXPECT_EQ(frames, (std::vector<int>{1, 2}));
}

TEST(FrameStreamsTest, FailingCallbackIsLoggedAndTheOthersAndTheFrameGoOn) {
  Runtime rt;
  LogCapture capture;
  int later = 0, timers = 0;
  Disposable bad = EveryUpdate().Subscribe([] { throw std::runtime_error("stream broke"); });
  // The healthy callbacks are subscribed after the throwing ones, so an exception that cut the
  // pass short would leave their counts too low.
  Disposable good = EveryUpdate().Subscribe([&] { ++later; });
  Disposable t1 = Timer(0).Subscribe([] { throw std::runtime_error("timer broke"); });
  Disposable t2 = Timer(0).Subscribe([&] { ++timers; });
  EXPECT_NO_THROW(rt.Step(0.1f));
  EXPECT_NO_THROW(rt.Step(0.1f));
  EXPECT_EQ(later, 2);
  EXPECT_EQ(timers, 1);
  EXPECT_TRUE(capture.Contains("stream broke"));
  EXPECT_TRUE(capture.Contains("timer broke"));
}
