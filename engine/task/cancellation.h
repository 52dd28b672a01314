#pragma once
// Cancellation: a source requests it, tokens carry it to the work that should stop. A default
// token never cancels. Sources can be linked to other tokens, and a token can be tied to an
// object's destruction.

#include <functional>
#include <initializer_list>
#include <memory>
#include <stdexcept>
#include <vector>

#include "engine/core/object.h"
#include "engine/rx/disposable.h"

namespace engine {

// Thrown into work that observes a cancelled token; a task that ends with it is cancelled, not
// failed, and a routine that ends with it ends quietly.
class OperationCanceledException : public std::runtime_error {
 public:
  OperationCanceledException() : std::runtime_error("the operation was canceled") {}
};

namespace detail {
struct CancelState {
  bool cancelled = false;
  int next_id = 1;
  std::vector<std::pair<int, std::function<void()>>> callbacks;
  std::vector<rx::Disposable> links;  // registrations on the tokens this source is linked to
  void Cancel();
};
}  // namespace detail

class CancellationToken {
 public:
  CancellationToken() = default;
  static CancellationToken None() { return CancellationToken(); }

  bool IsCancellationRequested() const { return state_ && state_->cancelled; }
  bool CanBeCanceled() const { return state_ != nullptr; }
  void ThrowIfCancellationRequested() const {
    if (IsCancellationRequested()) throw OperationCanceledException();
  }
  // Runs fn when cancellation is requested (at once when it already is). Disposing the handle
  // unregisters it.
  [[nodiscard]] rx::Disposable Register(std::function<void()> fn) const;

 private:
  friend class CancellationTokenSource;
  explicit CancellationToken(std::shared_ptr<detail::CancelState> s) : state_(std::move(s)) {}
  std::shared_ptr<detail::CancelState> state_;
};

class CancellationTokenSource {
 public:
  CancellationTokenSource();
  // Cancelled as soon as any of the tokens is (at once if one already is).
  static CancellationTokenSource CreateLinkedTokenSource(
      std::initializer_list<CancellationToken> tokens);

  CancellationToken Token() const { return CancellationToken(state_); }
  bool IsCancellationRequested() const { return state_->cancelled; }
  // Runs the registered callbacks in registration order; a second call does nothing.
  void Cancel() const { state_->Cancel(); }
  // Unlinks it from the tokens it was linked to.
  void Dispose() const;

 private:
  std::shared_ptr<detail::CancelState> state_;
};

// Disposes d when cancellation is requested (at once when it already is): a subscription that
// lasts as long as a token.
const rx::Disposable& DisposeOnCancel(const rx::Disposable& d, const CancellationToken& token);

// A token cancelled when the object is destroyed (at the end of that frame, or when its scene is
// unloaded); already cancelled when the object is gone or missing.
CancellationToken GetCancellationTokenOnDestroy(const Object* object);
inline CancellationToken GetCancellationTokenOnDestroy(const Object& object) {
  return GetCancellationTokenOnDestroy(&object);
}

}  // namespace engine
