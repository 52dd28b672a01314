#pragma once
// Awaitable tasks and frame-loop waits for C++20 coroutines.
//
// A function returning Task<T> (or Task<>) is a coroutine that starts at once and runs until it
// first waits; it completes with its co_return value, fails with an exception that escapes it, or
// is cancelled by an OperationCanceledException. Awaiting a task that is already complete goes on
// without suspending. Waits on the frame loop resume in the Update phase:
//
//   Task<> Prepare() { co_await NextFrame{}; co_await Delay(0.5f, token); }
//
// A failure nobody observed (no await, no Result or Exception) is logged when the task goes away.

#include <coroutine>
#include <exception>
#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>
#include <type_traits>
#include <vector>

#include "engine/task/cancellation.h"

namespace engine {

enum class TaskStatus { Pending, Succeeded, Faulted, Canceled };

namespace detail {

// One coroutine frame as the scheduler and the tasks it waits on see it.
struct CoState {
  std::coroutine_handle<> handle;
  bool alive = true;                 // the frame exists
  bool stop = false;                 // a routine that was stopped: destroyed instead of resumed
  bool running = false;              // between a resume and its next suspension
  std::shared_ptr<LifeToken> owner;  // a routine's behaviour: it ends with it
};

// Resumes the frame, or destroys it when it was stopped or its owner is gone.
void ResumeCo(const std::shared_ptr<CoState>& co);

// Parks the frame until the next frame's Update phase at the earliest, and then until game time
// reaches `due` (when set) and `until` holds (when set). A cancelled token resumes it with
// *canceled set; an exception from `until` resumes it with *error set.
void ScheduleWait(std::shared_ptr<CoState> co, std::optional<double> due,
                  std::function<bool()> until, CancellationToken token, bool* canceled,
                  std::exception_ptr* error);
double GameTimeNow();

void LogUnobservedFailure(const std::exception_ptr& e);
void RunContinuations(std::vector<std::function<void()>>& list);

template <class T>
struct TaskState {
  using Stored = std::conditional_t<std::is_void_v<T>, char, T>;
  TaskStatus status = TaskStatus::Pending;
  std::optional<Stored> value;
  std::exception_ptr error;
  bool observed = false;
  std::vector<std::function<void()>> continuations;

  ~TaskState() {
    if (status == TaskStatus::Faulted && !observed) LogUnobservedFailure(error);
  }
  void Finish() { RunContinuations(continuations); }
  void Fail(std::exception_ptr e) {
    try {
      std::rethrow_exception(e);
    } catch (const OperationCanceledException&) {
      status = TaskStatus::Canceled;
    } catch (...) {
      status = TaskStatus::Faulted;
      error = e;
    }
  }
};

}  // namespace detail

template <class T = void>
class Task;

namespace detail {

template <class T>
struct TaskPromiseBase {
  std::shared_ptr<TaskState<T>> state = std::make_shared<TaskState<T>>();
  std::shared_ptr<CoState> co = std::make_shared<CoState>();

  ~TaskPromiseBase() { co->alive = false; }
  std::suspend_never initial_suspend() noexcept { return {}; }
  struct FinalAwaiter {
    bool await_ready() noexcept { return false; }
    template <class P>
    void await_suspend(std::coroutine_handle<P> h) noexcept {
      auto st = h.promise().state;
      h.destroy();  // the frame first: continuations may run for long
      st->Finish();
    }
    void await_resume() noexcept {}
  };
  FinalAwaiter final_suspend() noexcept { return {}; }
  void unhandled_exception() { state->Fail(std::current_exception()); }
};

template <class T>
struct TaskPromise : TaskPromiseBase<T> {
  Task<T> get_return_object();
  template <class U>
  void return_value(U&& v) {
    this->state->value.emplace(std::forward<U>(v));
    this->state->status = TaskStatus::Succeeded;
  }
};
template <>
struct TaskPromise<void> : TaskPromiseBase<void> {
  Task<void> get_return_object();
  void return_void() { state->status = TaskStatus::Succeeded; }
};

}  // namespace detail

// A handle to the outcome of asynchronous work; copies share it. A default task is complete.
template <class T>
class Task {
 public:
  using promise_type = detail::TaskPromise<T>;
  using State = detail::TaskState<T>;

  Task() = default;
  explicit Task(std::shared_ptr<State> s) : state_(std::move(s)) {}

  template <class U = T>
  requires(!std::is_void_v<U>) static Task FromResult(U value) {
    auto s = std::make_shared<State>();
    s->value.emplace(std::move(value));
    s->status = TaskStatus::Succeeded;
    return Task(std::move(s));
  }
  static Task CompletedTask() requires std::is_void_v<T> {
    auto s = std::make_shared<State>();
    s->status = TaskStatus::Succeeded;
    return Task(std::move(s));
  }
  static Task FromException(std::exception_ptr e) {
    auto s = std::make_shared<State>();
    s->Fail(std::move(e));
    return Task(std::move(s));
  }
  static Task FromCanceled() {
    return FromException(std::make_exception_ptr(OperationCanceledException()));
  }

  TaskStatus Status() const { return state_ ? state_->status : TaskStatus::Succeeded; }
  bool IsCompleted() const { return Status() != TaskStatus::Pending; }
  bool IsCompletedSuccessfully() const { return Status() == TaskStatus::Succeeded; }
  bool IsFaulted() const { return Status() == TaskStatus::Faulted; }
  bool IsCanceled() const { return Status() == TaskStatus::Canceled; }
  // The failure, or none; reading it counts as observing it.
  std::exception_ptr Exception() const {
    if (!state_) return nullptr;
    state_->observed = true;
    return state_->error;
  }

  // The value of a successful task; rethrows a failure, throws OperationCanceledException for a
  // cancelled one and std::logic_error for one still pending.
  decltype(auto) Result() const {
    Check();
    if constexpr (!std::is_void_v<T>) return static_cast<const T&>(*state_->value);
  }

  // Runs fn once the task is complete (at once when it already is).
  void OnCompleted(std::function<void()> fn) const {
    if (!state_ || state_->status != TaskStatus::Pending)
      fn();
    else
      state_->continuations.push_back(std::move(fn));
  }

  struct Awaiter {
    std::shared_ptr<State> st;
    bool await_ready() const noexcept { return !st || st->status != TaskStatus::Pending; }
    template <class P>
    void await_suspend(std::coroutine_handle<P> h) {
      st->continuations.push_back([co = h.promise().co] { detail::ResumeCo(co); });
    }
    T await_resume() const {
      if (!st) {
        if constexpr (std::is_void_v<T>)
          return;
        else
          return T{};
      }
      Task(st).Check();
      if constexpr (!std::is_void_v<T>) return *st->value;
    }
  };
  Awaiter operator co_await() const { return Awaiter{state_}; }

 private:
  void Check() const {
    if (!state_) return;
    state_->observed = true;
    switch (state_->status) {
      case TaskStatus::Pending:
        throw std::logic_error("the task has not completed");
      case TaskStatus::Faulted:
        std::rethrow_exception(state_->error);
      case TaskStatus::Canceled:
        throw OperationCanceledException();
      case TaskStatus::Succeeded:
        break;
    }
  }
  std::shared_ptr<State> state_;
};

template <class T>
Task<T> detail::TaskPromise<T>::get_return_object() {
  this->co->handle = std::coroutine_handle<TaskPromise>::from_promise(*this);
  return Task<T>(this->state);
}
inline Task<void> detail::TaskPromise<void>::get_return_object() {
  co->handle = std::coroutine_handle<TaskPromise>::from_promise(*this);
  return Task<void>(state);
}

// A task completed by hand, to adapt callbacks. The first outcome set wins.
template <class T = void>
class TaskCompletionSource {
 public:
  TaskCompletionSource() : state_(std::make_shared<detail::TaskState<T>>()) {}
  Task<T> GetTask() const { return Task<T>(state_); }

  template <class U = T>
  requires(!std::is_void_v<U>) bool TrySetResult(U value) const {
    if (state_->status != TaskStatus::Pending) return false;
    state_->value.emplace(std::move(value));
    state_->status = TaskStatus::Succeeded;
    state_->Finish();
    return true;
  }
  bool TrySetResult() const requires std::is_void_v<T> {
    if (state_->status != TaskStatus::Pending) return false;
    state_->status = TaskStatus::Succeeded;
    state_->Finish();
    return true;
  }
  bool TrySetException(std::exception_ptr e) const {
    if (state_->status != TaskStatus::Pending) return false;
    state_->Fail(std::move(e));
    state_->Finish();
    return true;
  }
  bool TrySetCanceled() const {
    return TrySetException(std::make_exception_ptr(OperationCanceledException()));
  }

 private:
  std::shared_ptr<detail::TaskState<T>> state_;
};

// Waits of the frame loop. Each takes an optional token: when it is cancelled the wait ends with
// OperationCanceledException (checked once per frame).

// Resumes in the Update phase of the next frame.
class NextFrame {
 public:
  NextFrame() = default;
  explicit NextFrame(CancellationToken token) : token_(std::move(token)) {}
  bool await_ready() const noexcept { return token_.IsCancellationRequested(); }
  template <class P>
  void await_suspend(std::coroutine_handle<P> h) {
    detail::ScheduleWait(h.promise().co, std::nullopt, nullptr, token_, &canceled_, &error_);
  }
  void await_resume() const {
    if (canceled_ || token_.IsCancellationRequested()) throw OperationCanceledException();
  }

 private:
  CancellationToken token_;
  bool canceled_ = false;
  std::exception_ptr error_;
};

// Resumes in the Update phase of the first later frame at least `seconds` of game time on.
class Delay {
 public:
  explicit Delay(float seconds, CancellationToken token = {})
      : seconds_(seconds), token_(std::move(token)) {}
  bool await_ready() const noexcept { return token_.IsCancellationRequested(); }
  template <class P>
  void await_suspend(std::coroutine_handle<P> h) {
    detail::ScheduleWait(h.promise().co, detail::GameTimeNow() + seconds_, nullptr, token_,
                         &canceled_, &error_);
  }
  void await_resume() const {
    if (canceled_ || token_.IsCancellationRequested()) throw OperationCanceledException();
  }

 private:
  double seconds_;
  CancellationToken token_;
  bool canceled_ = false;
  std::exception_ptr error_;
};

// Goes on at once when the condition holds, else checks it once per frame in the Update phase.
class WaitUntil {
 public:
  explicit WaitUntil(std::function<bool()> condition, CancellationToken token = {})
      : condition_(std::move(condition)), token_(std::move(token)) {}
  bool await_ready() { return token_.IsCancellationRequested() || condition_(); }
  template <class P>
  void await_suspend(std::coroutine_handle<P> h) {
    detail::ScheduleWait(h.promise().co, std::nullopt, condition_, token_, &canceled_, &error_);
  }
  void await_resume() const {
    if (error_) std::rethrow_exception(error_);
    if (canceled_ || token_.IsCancellationRequested()) throw OperationCanceledException();
  }

 private:
  std::function<bool()> condition_;
  CancellationToken token_;
  bool canceled_ = false;
  std::exception_ptr error_;
};

}  // namespace engine

// The rest of the module, so that this header is its one include: routines owned by behaviours.
#include "engine/task/routine.h"  // IWYU pragma: export
