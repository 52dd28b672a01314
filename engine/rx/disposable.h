#pragma once
// Disposables: what a subscription (or a timer, or any registration) returns so that it can be
// ended. A handle does not end what it refers to when it is dropped: keep it, bind it to an object
// with AddTo, or dispose it. Serial and composite holders end their contents when the last handle
// to them goes away, so a behaviour may keep one as a member.

#include <functional>
#include <memory>
#include <vector>

#include "engine/core/object.h"

namespace engine::rx {

namespace detail {
using engine::detail::LifeToken;
}  // namespace detail

// The empty value of streams that carry none (frame streams, timers, plain notifications).
struct Unit {
  friend bool operator==(Unit, Unit) { return true; }
};

class IDisposable {
 public:
  virtual ~IDisposable() = default;
  // Ends it; calling again does nothing.
  virtual void Dispose() = 0;
  virtual bool IsDisposed() const = 0;
  // From AddTo: delivery stops as soon as the object is gone, even before the disposal runs.
  virtual void BindLifetime(const std::shared_ptr<detail::LifeToken>& /*life*/) {}
};

class CompositeDisposable;

class [[nodiscard]] Disposable {
 public:
  Disposable() = default;
  explicit Disposable(std::shared_ptr<IDisposable> impl) : impl_(std::move(impl)) {}
  // Runs fn once, on the first Dispose.
  static Disposable Create(std::function<void()> fn);

  void Dispose() const {
    if (impl_) impl_->Dispose();
  }
  // True for an empty handle too: there is nothing left to end.
  bool IsDisposed() const { return !impl_ || impl_->IsDisposed(); }
  explicit operator bool() const { return impl_ != nullptr; }
  IDisposable* get() const { return impl_.get(); }

  // Disposes when the object is destroyed (at once when it is already gone or missing).
  const Disposable& AddTo(const Object* owner) const;
  const Disposable& AddTo(const Object& owner) const { return AddTo(&owner); }
  const Disposable& AddTo(const Ref<Object>& owner) const { return AddTo(owner.TryGet()); }
  const Disposable& AddTo(CompositeDisposable& composite) const;

 private:
  std::shared_ptr<IDisposable> impl_;
};

inline const Disposable& AddTo(const Disposable& d, const Object* owner) {
  return d.AddTo(owner);
}
inline const Disposable& AddTo(const Disposable& d, const Object& owner) {
  return d.AddTo(owner);
}

// Holds one disposable at a time; setting a new one disposes the previous.
class SerialDisposable {
 public:
  SerialDisposable();
  void SetDisposable(Disposable d) const;
  Disposable GetDisposable() const;
  void Dispose() const;
  bool IsDisposed() const;
  // A handle to this holder itself (for AddTo or a composite).
  Disposable AsDisposable() const;

 private:
  struct Impl;
  std::shared_ptr<Impl> impl_;
};

// Holds many; disposing it disposes them all, and anything added later is disposed at once.
class CompositeDisposable {
 public:
  CompositeDisposable();
  void Add(Disposable d) const;
  // Disposes the contents but stays usable.
  void Clear() const;
  void Dispose() const;
  bool IsDisposed() const;
  size_t Count() const;
  Disposable AsDisposable() const;

 private:
  struct Impl;
  std::shared_ptr<Impl> impl_;
};

namespace detail {
// A disposable that wraps another and forwards lifetime binding to it (operator chains).
class Forwarding : public IDisposable {
 public:
  void SetInner(Disposable d);
  void Dispose() override;
  bool IsDisposed() const override { return disposed_; }
  void BindLifetime(const std::shared_ptr<LifeToken>& life) override;

 private:
  Disposable inner_;
  std::shared_ptr<LifeToken> life_;
  bool disposed_ = false;
};
}  // namespace detail

}  // namespace engine::rx
