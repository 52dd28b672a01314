#pragma once
// A value with a change stream. Subscribing first delivers the current value, then every change.
// Setting an equal value notifies nobody (SetValueAndForceNotify always does).

#include <concepts>

#include "engine/rx/observable.h"

namespace engine::rx {

// The read-only view that owners expose: value and subscription, no setter.
template <class T>
class ReadOnlyReactiveProperty : public Observable<T> {
 public:
  ReadOnlyReactiveProperty(const ReadOnlyReactiveProperty&) = delete;
  ReadOnlyReactiveProperty& operator=(const ReadOnlyReactiveProperty&) = delete;

  const T& Value() const { return state_->value; }
  bool HasObservers() const { return state_->subject.HasObservers(); }
  Observable<T> AsObservable() const { return Observable<T>(*this); }

 protected:
  struct State {
    T value;
    Subject<T> subject;
  };

  explicit ReadOnlyReactiveProperty(std::shared_ptr<State> s)
      : Observable<T>([weak = std::weak_ptr<State>(s)](Observer<T> o) -> Disposable {
          auto st = weak.lock();
          if (!st) return Disposable();
          // A copy: the subscriber may change the property while it is told.
          T current = st->value;
          o.OnNext(current);
          return st->subject.Subscribe(std::move(o));
        }),
        state_(std::move(s)) {}

  std::shared_ptr<State> state_;
};

template <class T>
class ReactiveProperty : public ReadOnlyReactiveProperty<T> {
  using Base = ReadOnlyReactiveProperty<T>;

 public:
  ReactiveProperty() : ReactiveProperty(T{}) {}
  explicit ReactiveProperty(T initial)
      : Base(std::make_shared<typename Base::State>(
            typename Base::State{std::move(initial), Subject<T>()})) {}

  void SetValue(T v) {
    if constexpr (std::equality_comparable<T>) {
      if (this->state_->value == v) return;
    }
    SetValueAndForceNotify(std::move(v));
  }
  void SetValueAndForceNotify(T v) {
    this->state_->value = std::move(v);
    T copy = this->state_->value;
    this->state_->subject.OnNext(copy);
  }
  // The view to hand out.
  const ReadOnlyReactiveProperty<T>& ReadOnly() const { return *this; }
};

}  // namespace engine::rx
