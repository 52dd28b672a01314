// The per-runtime scheduler of coroutine frames: frame-loop waits and running routines.

#include <algorithm>

#include "engine/core/log.h"
#include "engine/core/runtime.h"
#include "engine/core/scene_object.h"
#include "engine/rx/frame_streams.h"
#include "engine/task/routine.h"

namespace engine {

namespace detail {
namespace {

constexpr double kTimeSlack = 1e-5;  // as the timers: float frame times summing to a due time

// Holds parked waits in waiting_ and started routines in routines_; a routine that waits here is
// in both. Frames are referred to through the shared CoState, which outlives them, so alive tells
// whether a handle may still be used.
class Scheduler : public Service {
 public:
  Scheduler() : rt_(Runtime::Current()) {
    update_ = rt_.AddHook(Phase::Update, frame_order::update::kRoutines, [this] { Run(); });
    sweep_ = rt_.AddHook(Phase::EndOfFrame, frame_order::end_of_frame::kRoutineSweep,
                         [this] { Sweep(); });
  }
  ~Scheduler() override {
    rt_.RemoveHook(update_);
    rt_.RemoveHook(sweep_);
    // Frames still parked here are ended with the runtime.
    auto waiting = std::move(waiting_);
    waiting_.clear();
    // Destroying a frame clears alive through its promise, so the second loop skips routines
    // already ended here.
    for (auto& w : waiting)
      if (w.co->alive) w.co->handle.destroy();
    auto routines = std::move(routines_);
    routines_.clear();
    for (auto& co : routines)
      if (co->alive) co->handle.destroy();
  }

  // canceled and error point into the awaiter inside the suspended frame, so they may be written
  // only while co->alive holds.
  void Wait(std::shared_ptr<CoState> co, std::optional<double> due, std::function<bool()> until,
            CancellationToken token, bool* canceled, std::exception_ptr* error) {
    waiting_.push_back(Waiter{std::move(co), Time::frameCount(), due, std::move(until),
                              std::move(token), canceled, error});
  }

  void AddRoutine(std::shared_ptr<CoState> co) { routines_.push_back(std::move(co)); }
  void StopAll(const Behaviour& owner) {
    // All are marked before the first is destroyed, since destroying a frame runs destructors of
    // its locals that may call back in; the copy below keeps the loop valid if routines_ changes.
    // A routine that is running is only marked, and ends at its next resume or sweep.
    for (auto& co : routines_)
      if (co->alive && co->owner == owner.life()) co->stop = true;
    std::vector<std::shared_ptr<CoState>> now = routines_;
    for (auto& co : now)
      if (co->alive && co->stop && !co->running) co->handle.destroy();
  }

 private:
  struct Waiter {
    std::shared_ptr<CoState> co;
    int frame;  // when it began waiting: it resumes in a later frame
    std::optional<double> due;
    std::function<bool()> until;
    CancellationToken token;
    bool* canceled;
    std::exception_ptr* error;
  };

  // Plain tasks have no owner, so a missing owner does not count as a destroyed one.
  static bool Ended(const CoState& co) { return co.stop || (co.owner && !co.owner->object); }

  // Ends routines whose behaviour is gone or that were stopped; none of them is running now.
  void Sweep() {
    std::vector<std::shared_ptr<CoState>> end;
    std::erase_if(routines_, [&](const std::shared_ptr<CoState>& co) {
      if (!co->alive) return true;
      if (!Ended(*co) || co->running) return false;
      // Destroyed after erase_if is done, because a local's destructor could start a routine and
      // grow routines_ during the pass.
      end.push_back(co);
      return true;
    });
    for (auto& co : end)
      if (co->alive) co->handle.destroy();
  }

  void Run() {
    Sweep();
    const int frame = Time::frameCount();
    const double now = Time::time();
    std::vector<Waiter> list = std::move(waiting_);
    waiting_.clear();  // waits begun while resuming land here, for a later frame
    std::vector<Waiter> keep;
    for (auto& w : list) {
      // Comes first: a dead frame has taken the canceled and error targets with it.
      if (!w.co->alive) continue;
      // A wait begun in frame 7 is kept while the count is 7 and can resume from frame 8.
      if (w.frame >= frame) {
        keep.push_back(std::move(w));
        continue;
      }
      // Tested before the due time and the condition, so a cancelled Delay does not sit out its
      // remaining seconds.
      if (w.token.IsCancellationRequested()) {
        *w.canceled = true;
        ResumeCo(w.co);
        continue;
      }
      // With a due time of 0.3, a clock at 0.299995 passes, since adding the slack gives 0.300005.
      if (w.due && now + kTimeSlack < *w.due) {
        keep.push_back(std::move(w));
        continue;
      }
      if (w.until) {
        bool ready = false;
        try {
          ready = w.until();
        } catch (...) {
          *w.error = std::current_exception();
          // Resumes the frame so that the awaiter rethrows the stored exception inside the
          // coroutine, where it can be caught.
          ready = true;
        }
        if (!ready) {
          keep.push_back(std::move(w));
          continue;
        }
      }
      ResumeCo(w.co);
    }
    // New waits go behind the kept ones, so older waits are still visited first next frame.
    for (auto& w : waiting_) keep.push_back(std::move(w));
    waiting_ = std::move(keep);
  }

  Runtime& rt_;
  Runtime::HookId update_ = 0, sweep_ = 0;
  std::vector<Waiter> waiting_;
  std::vector<std::shared_ptr<CoState>> routines_;
};

Scheduler& Sched() {
  return Runtime::Current().GetService<Scheduler>();
}

}  // namespace

void ResumeCo(const std::shared_ptr<CoState>& co_ref) {
  std::shared_ptr<CoState> co = co_ref;  // the caller's copy may go while the frame runs
  // Resuming a frame that is already running is undefined, so a nested call is dropped.
  if (!co->alive || co->running) return;
  if (co->stop || (co->owner && !co->owner->object)) {
    co->handle.destroy();
    return;
  }
  co->running = true;
  co->handle.resume();
  // The frame may have finished and destroyed itself by now; the flag lives in the CoState that co
  // holds, not in the frame.
  co->running = false;
}

void ScheduleWait(std::shared_ptr<CoState> co, std::optional<double> due,
                  std::function<bool()> until, CancellationToken token, bool* canceled,
                  std::exception_ptr* error) {
  Sched().Wait(std::move(co), due, std::move(until), std::move(token), canceled, error);
}

double GameTimeNow() {
  return Time::time();
}

void LogUnobservedFailure(const std::exception_ptr& e) {
  // Rethrowing is the way to reach the message behind an exception_ptr.
  try {
    std::rethrow_exception(e);
  } catch (const std::exception& ex) {
    Log::Error(std::string("a failed task was never observed: ") + ex.what());
  } catch (...) {
    Log::Error("a failed task was never observed");
  }
}

void RunContinuations(std::vector<std::function<void()>>& list) {
  // Works on a local list so that a continuation cannot disturb the loop through the member; a
  // std::exception from one is logged and the rest still run.
  auto run = std::move(list);
  list.clear();
  for (auto& fn : run) {
    try {
      fn();
    } catch (const std::exception& e) {
      Log::Error(std::string("task continuation failed: ") + e.what());
    }
  }
}

}  // namespace detail

void Routine::promise_type::FinalAwaiter::await_suspend(
    std::coroutine_handle<promise_type> h) noexcept {
  promise_type& p = h.promise();
  // Logging has to precede the destroy below, as error and owner_name live in the promise.
  if (p.error) {
    try {
      std::rethrow_exception(p.error);
    } catch (const OperationCanceledException&) {
    } catch (const std::exception& e) {
      Log::Error("routine on \"" + p.owner_name + "\": " + e.what());
    } catch (...) {
      Log::Error("routine on \"" + p.owner_name + "\": unknown exception");
    }
  }
  // The frame is suspended at its final point, so it can be destroyed here; p dangles afterwards,
  // and control returns to whoever resumed it.
  h.destroy();
}

bool RoutineHandle::IsRunning() const {
  auto co = co_.lock();
  // False as soon as a stop is requested, even if the routine is still running towards its next
  // wait.
  return co && co->alive && !co->stop && (!co->owner || co->owner->object);
}

void RoutineHandle::Stop() const {
  auto co = co_.lock();
  if (!co || !co->alive) return;
  co->stop = true;
  // A running frame cannot be destroyed under its own feet; ResumeCo or the sweep ends it once it
  // has suspended.
  if (!co->running) co->handle.destroy();
}

RoutineHandle StartRoutine(Behaviour& owner, Routine routine) {
  // Takes the frame from the parameter, whose destructor would otherwise destroy it on return.
  auto h = std::exchange(routine.h_, nullptr);
  if (!h) return RoutineHandle();
  std::shared_ptr<detail::CoState> co = h.promise().co;
  if (owner.IsDestroyed()) {
    h.destroy();
    return RoutineHandle();
  }
  co->owner = owner.life();
  // Copied now, because the object may be gone when a failure is logged.
  h.promise().owner_name = owner.gameObject().name();
  // Registered before the first resume, so that StopAllRoutines called from the routine's opening
  // stretch already finds it.
  detail::Sched().AddRoutine(co);
  RoutineHandle handle{std::weak_ptr<detail::CoState>(co)};
  // May run the routine to its end, in which case the returned handle already reports it as not
  // running.
  detail::ResumeCo(co);
  return handle;
}

void StopAllRoutines(const Behaviour& owner) {
  detail::Sched().StopAll(owner);
}

}  // namespace engine
