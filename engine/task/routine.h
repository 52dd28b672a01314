#pragma once
// Frame-stepped routines: coroutines started on a behaviour that end with it.
//
//   Routine Blink(Light& l) {
//     for (;;) { l.enabled = !l.enabled; co_await NextFrame{}; }
//   }
//   StartRoutine(*this, Blink(light));
//
// A routine runs at once up to its first wait. `co_await NextFrame{}` resumes it in the Update
// phase of the next frame, after the per-frame stream; it may also await Delay, WaitUntil and
// tasks. When its behaviour is destroyed the routine is ended where it waits (its locals are
// destroyed, no more of its code runs). An exception escaping it is logged with the behaviour's
// name and ends it; OperationCanceledException ends it quietly.

#include <coroutine>
#include <exception>
#include <memory>
#include <string>
#include <utility>

#include "engine/core/component.h"
#include "engine/task/task.h"

namespace engine {

class Routine;
class RoutineHandle;
RoutineHandle StartRoutine(Behaviour& owner, Routine routine);

class Routine {
 public:
  struct promise_type {
    std::shared_ptr<detail::CoState> co = std::make_shared<detail::CoState>();
    std::exception_ptr error;
    std::string owner_name;

    ~promise_type() { co->alive = false; }
    Routine get_return_object() {
      co->handle = std::coroutine_handle<promise_type>::from_promise(*this);
      return Routine(std::coroutine_handle<promise_type>::from_promise(*this));
    }
    std::suspend_always initial_suspend() noexcept { return {}; }
    struct FinalAwaiter {
      bool await_ready() noexcept { return false; }
      void await_suspend(std::coroutine_handle<promise_type> h) noexcept;
      void await_resume() noexcept {}
    };
    FinalAwaiter final_suspend() noexcept { return {}; }
    void return_void() {}
    void unhandled_exception() { error = std::current_exception(); }
  };

  Routine(Routine&& o) noexcept : h_(std::exchange(o.h_, nullptr)) {}
  Routine& operator=(Routine&& o) noexcept {
    if (this != &o) {
      if (h_) h_.destroy();
      h_ = std::exchange(o.h_, nullptr);
    }
    return *this;
  }
  Routine(const Routine&) = delete;
  Routine& operator=(const Routine&) = delete;
  ~Routine() {
    if (h_) h_.destroy();  // never started
  }

 private:
  friend class RoutineHandle;
  friend RoutineHandle StartRoutine(Behaviour& owner, Routine routine);
  explicit Routine(std::coroutine_handle<promise_type> h) : h_(h) {}
  std::coroutine_handle<promise_type> h_;
};

// Refers to a started routine.
class RoutineHandle {
 public:
  RoutineHandle() = default;
  bool IsRunning() const;
  // Ends it where it waits; from inside the routine itself, at its next wait.
  void Stop() const;

 private:
  friend RoutineHandle StartRoutine(Behaviour& owner, Routine routine);
  explicit RoutineHandle(std::weak_ptr<detail::CoState> co) : co_(std::move(co)) {}
  std::weak_ptr<detail::CoState> co_;
};

// Starts the routine on the behaviour; a routine for a behaviour already destroyed never runs.
RoutineHandle StartRoutine(Behaviour& owner, Routine routine);
// Ends every routine of the behaviour.
void StopAllRoutines(const Behaviour& owner);

}  // namespace engine
