#pragma once
// Observables and subjects. A Subject publishes; its Observable view subscribes. Delivery is
// synchronous, in subscription order. Subscribing or disposing from inside a delivery is safe: a
// subscriber added during a delivery first hears the next value, one disposed during it hears no
// more, not even the rest of the current one.

#include <concepts>
#include <exception>
#include <functional>
#include <memory>
#include <optional>
#include <type_traits>
#include <utility>
#include <vector>

#include "engine/rx/disposable.h"

namespace engine::rx {

template <class T>
struct Observer {
  std::function<void(const T&)> on_next;
  std::function<void()> on_completed;

  void OnNext(const T& v) const {
    if (on_next) on_next(v);
  }
  void OnCompleted() const {
    if (on_completed) on_completed();
  }
};

template <class T>
class Observable;

namespace detail {
template <class T>
struct IsObservable : std::false_type {};
template <class T>
struct IsObservable<Observable<T>> : std::true_type {};
}  // namespace detail

template <class T>
class Observable {
 public:
  using ValueType = T;
  using SubscribeFn = std::function<Disposable(Observer<T>)>;

  // An observable that never emits.
  Observable() = default;
  explicit Observable(SubscribeFn fn) : subscribe_(std::move(fn)) {}

  [[nodiscard]] Disposable Subscribe(Observer<T> observer) const {
    if (!subscribe_) return Disposable();
    return subscribe_(std::move(observer));
  }
  [[nodiscard]] Disposable Subscribe(std::function<void(const T&)> on_next,
                                     std::function<void()> on_completed = {}) const {
    return Subscribe(Observer<T>{std::move(on_next), std::move(on_completed)});
  }
  // Streams of Unit take a callback without arguments.
  template <class F>
  requires(std::is_same_v<T, Unit>&& std::is_invocable_v<F&> && !std::is_invocable_v<F&, const T&>)
      [[nodiscard]] Disposable Subscribe(F on_next, std::function<void()> on_completed = {}) const {
    return Subscribe(
        Observer<T>{[f = std::move(on_next)](const T&) mutable { f(); }, std::move(on_completed)});
  }

  Observable<T> Where(std::function<bool(const T&)> pred) const {
    auto src = *this;
    return Observable<T>([src, pred = std::move(pred)](Observer<T> o) {
      return src.Subscribe(Observer<T>{[pred, o](const T& v) {
                                         if (pred(v)) o.OnNext(v);
                                       },
                                       o.on_completed});
    });
  }

  template <class F>
  auto Select(F fn) const {
    using U = std::decay_t<std::invoke_result_t<F&, const T&>>;
    auto src = *this;
    return Observable<U>([src, fn = std::move(fn)](Observer<U> o) mutable {
      return src.Subscribe(
          Observer<T>{[fn, o](const T& v) mutable { o.OnNext(fn(v)); }, o.on_completed});
    });
  }

  Observable<Unit> AsUnitObservable() const {
    return Select([](const T&) { return Unit{}; });
  }

  // The first n values, then completion; the source subscription ends after the n-th.
  Observable<T> Take(int n) const {
    auto src = *this;
    return Observable<T>([src, n](Observer<T> o) -> Disposable {
      auto fwd = std::make_shared<detail::Forwarding>();
      if (n <= 0) {
        o.OnCompleted();
        return Disposable(fwd);
      }
      auto left = std::make_shared<int>(n);
      std::weak_ptr<detail::Forwarding> weak = fwd;
      fwd->SetInner(src.Subscribe(Observer<T>{[o, left, weak](const T& v) {
                                                if (*left <= 0) return;
                                                const bool last = --*left == 0;
                                                o.OnNext(v);
                                                if (last) {
                                                  if (auto f = weak.lock()) f->Dispose();
                                                  o.OnCompleted();
                                                }
                                              },
                                              [o, left] {
                                                if (*left > 0) o.OnCompleted();
                                              }}));
      return Disposable(fwd);
    });
  }
  Observable<T> First() const { return Take(1); }

  // Drops the first n values.
  Observable<T> Skip(int n) const {
    auto src = *this;
    return Observable<T>([src, n](Observer<T> o) {
      auto seen = std::make_shared<int>(0);
      return src.Subscribe(Observer<T>{[o, seen, n](const T& v) {
                                         if (*seen < n) {
                                           ++*seen;
                                           return;
                                         }
                                         o.OnNext(v);
                                       },
                                       o.on_completed});
    });
  }

  // Drops values equal to the one before.
  Observable<T> DistinctUntilChanged() const requires std::equality_comparable<T> {
    auto src = *this;
    return Observable<T>([src](Observer<T> o) {
      auto last = std::make_shared<std::optional<T>>();
      return src.Subscribe(Observer<T>{[o, last](const T& v) {
                                         if (*last && **last == v) return;
                                         *last = v;
                                         o.OnNext(v);
                                       },
                                       o.on_completed});
    });
  }

 private:
  SubscribeFn subscribe_;
};

namespace detail {

template <class T>
struct SubjectNode {
  Observer<T> observer;
  bool active = true;
  std::shared_ptr<LifeToken> life;  // bound object, when AddTo was used
  bool Live() const { return active && (!life || life->object); }
};

template <class T>
struct SubjectState : std::enable_shared_from_this<SubjectState<T>> {
  std::vector<std::shared_ptr<SubjectNode<T>>> nodes;
  int depth = 0;  // deliveries in progress
  bool dirty = false;
  size_t disposed = 0;  // nodes disposed outside deliveries and not yet removed
  bool completed = false;

  // Only outside deliveries: an observer never loses its callback while it runs.
  void Compact() {
    dirty = false;
    disposed = 0;
    std::erase_if(nodes, [](const std::shared_ptr<SubjectNode<T>>& n) {
      if (n->Live()) return false;
      n->active = false;
      n->observer = {};
      return true;
    });
  }

  struct Delivering {
    explicit Delivering(SubjectState& s) : state(s.shared_from_this()) { ++state->depth; }
    ~Delivering() {
      if (--state->depth == 0 && state->dirty) state->Compact();
    }
    std::shared_ptr<SubjectState> state;  // the subject may be destroyed by a subscriber
  };

  void OnNext(const T& v) { OnNextEach(v, nullptr); }

  // With on_error set, an exception from one subscriber goes to it and the others are still told
  // (the frame loop's own deliveries); without, it reaches the publisher.
  void OnNextEach(const T& v, const std::function<void(const std::exception&)>& on_error) {
    if (completed || nodes.empty()) return;
    Delivering guard(*this);
    const size_t n = nodes.size();
    for (size_t i = 0; i < n && !completed; ++i) {
      SubjectNode<T>* node = nodes[i].get();  // kept alive: no compaction while delivering
      if (!node->Live()) {
        dirty = true;
        continue;
      }
      if (!on_error) {
        node->observer.OnNext(v);
        continue;
      }
      try {
        node->observer.OnNext(v);
      } catch (const std::exception& e) {
        on_error(e);
      }
    }
  }

  void OnCompleted() {
    if (completed) return;
    completed = true;
    Delivering guard(*this);
    const size_t n = nodes.size();
    for (size_t i = 0; i < n; ++i) {
      SubjectNode<T>* node = nodes[i].get();
      if (!node->Live()) continue;
      node->active = false;
      node->observer.OnCompleted();
    }
    dirty = true;
  }

  size_t LiveCount() const {
    size_t c = 0;
    for (auto& n : nodes) c += n->Live() ? 1 : 0;
    return c;
  }
};

template <class T>
class SubjectSubscription : public IDisposable {
 public:
  SubjectSubscription(std::weak_ptr<SubjectState<T>> s, std::shared_ptr<SubjectNode<T>> n)
      : state_(std::move(s)), node_(std::move(n)) {}
  void Dispose() override {
    if (!node_->active) return;
    node_->active = false;
    if (auto s = state_.lock()) {
      if (s->depth > 0) {
        s->dirty = true;  // removed once the delivery is over
        return;
      }
      // Not delivering, so the callback is not running: release it now, remove the node later
      // in one pass, so that disposing many subscriptions stays linear.
      node_->observer = {};
      if (++s->disposed * 2 > s->nodes.size()) s->Compact();
    } else {
      node_->observer = {};
    }
  }
  bool IsDisposed() const override { return !node_->Live(); }
  void BindLifetime(const std::shared_ptr<LifeToken>& life) override { node_->life = life; }

 private:
  std::weak_ptr<SubjectState<T>> state_;
  std::shared_ptr<SubjectNode<T>> node_;
};

template <class T>
Disposable SubscribeTo(const std::shared_ptr<SubjectState<T>>& s, Observer<T> o) {
  if (!s) return Disposable();
  if (s->completed) {
    o.OnCompleted();
    return Disposable();
  }
  auto node = std::make_shared<SubjectNode<T>>();
  node->observer = std::move(o);
  s->nodes.push_back(node);
  return Disposable(std::make_shared<SubjectSubscription<T>>(s, std::move(node)));
}

}  // namespace detail

// Publishes to its subscribers. Completion ends every subscription; later values are ignored and
// later subscribers are told of the completion at once. Moving is fine; copying is not.
template <class T>
class Subject : public Observable<T> {
 public:
  Subject() : Subject(std::make_shared<detail::SubjectState<T>>()) {}
  Subject(const Subject&) = delete;
  Subject& operator=(const Subject&) = delete;
  Subject(Subject&&) = default;
  Subject& operator=(Subject&&) = default;

  void OnNext(const T& v) const { state_->OnNext(v); }
  void OnNext() const requires std::is_same_v<T, Unit> { state_->OnNext(Unit{}); }
  void OnCompleted() const { state_->OnCompleted(); }
  // Tells every subscriber even when some throw; each exception goes to on_error.
  void OnNextEach(const T& v, const std::function<void(const std::exception&)>& on_error) const {
    state_->OnNextEach(v, on_error);
  }
  bool HasObservers() const { return state_->LiveCount() > 0; }
  size_t ObserverCount() const { return state_->LiveCount(); }
  bool IsCompleted() const { return state_->completed; }

  // The subscribe-only view; it holds the subject weakly and goes quiet once it is gone.
  Observable<T> AsObservable() const { return Observable<T>(*this); }

 private:
  explicit Subject(std::shared_ptr<detail::SubjectState<T>> s)
      : Observable<T>([weak = std::weak_ptr<detail::SubjectState<T>>(s)](Observer<T> o) {
          return detail::SubscribeTo(weak.lock(), std::move(o));
        }),
        state_(std::move(s)) {}
  std::shared_ptr<detail::SubjectState<T>> state_;
};

}  // namespace engine::rx
