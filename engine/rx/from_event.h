#pragma once
// Observables over other notification sources: engine events (a button's click) and per-object
// event streams that another module raises (collision-enter from the 2D physics module).

#include <memory>
#include <tuple>
#include <type_traits>
#include <unordered_map>

#include "engine/core/event.h"
#include "engine/core/runtime.h"
#include "engine/rx/observable.h"

namespace engine::rx {

namespace detail {
template <class... Args>
struct EventValue {
  using type = std::tuple<std::decay_t<Args>...>;
};
template <>
struct EventValue<> {
  using type = Unit;
};
template <class A>
struct EventValue<A> {
  using type = std::decay_t<A>;
};
}  // namespace detail

// Each subscription adds a listener to `event` and disposal removes it. An event without
// arguments carries Unit, one with one argument that value, more a tuple. `owner` is the object
// that holds the event: once it is destroyed, disposal leaves the (freed) event alone. Without an
// owner the event must outlive every subscription.
template <class... Args>
Observable<typename detail::EventValue<Args...>::type> FromEvent(Event<Args...>& event,
                                                                 const Object* owner = nullptr) {
  using V = typename detail::EventValue<Args...>::type;
  std::shared_ptr<detail::LifeToken> life = owner ? owner->life() : nullptr;
  Event<Args...>* ev = &event;
  return Observable<V>([ev, life](Observer<V> o) -> Disposable {
    if (life && !life->object) return Disposable();
    // Invoke walks a copy of the listeners, so a listener removed mid-event still needs the flag.
    auto on = std::make_shared<bool>(true);
    const int id = ev->AddListener([o, on](Args... args) {
      if (!*on) return;
      if constexpr (sizeof...(Args) == 0)
        o.OnNext(Unit{});
      else if constexpr (sizeof...(Args) == 1)
        o.OnNext(args...);
      else
        o.OnNext(V(args...));
    });
    return Disposable::Create([ev, life, on, id] {
      *on = false;
      if (!life || life->object) ev->RemoveListener(id);
    });
  });
}

namespace detail {
template <class T, class Tag>
class ObjectEventsService : public Service {
 public:
  ObjectEventsService() : rt_(Runtime::Current()) {
    hook_ = rt_.AddHook(Phase::EndOfFrame, frame_order::end_of_frame::kObjectEvents,
                        [this] { Sweep(); });
  }
  ~ObjectEventsService() override { rt_.RemoveHook(hook_); }

  Subject<T>& For(const Object& o) {
    auto& e = map_[&o];
    if (e.life != o.life()) e = Entry{o.life(), std::make_shared<Subject<T>>()};
    return *e.subject;
  }
  Subject<T>* Find(const Object& o) {
    auto it = map_.find(&o);
    return it == map_.end() || it->second.life != o.life() ? nullptr : it->second.subject.get();
  }

 private:
  void Sweep() {
    std::vector<std::shared_ptr<Subject<T>>> done;
    std::erase_if(map_, [&](auto& kv) {
      if (kv.second.life->object) return false;
      done.push_back(kv.second.subject);
      return true;
    });
    for (auto& s : done) s->OnCompleted();
  }
  struct Entry {
    std::shared_ptr<LifeToken> life;
    std::shared_ptr<Subject<T>> subject;
  };
  Runtime& rt_;
  Runtime::HookId hook_ = 0;
  std::unordered_map<const Object*, Entry> map_;
};
}  // namespace detail

// A stream of events of one kind per object, on the current runtime, that another module fills.
// The 2D physics module raises each collision-enter of an object with
//     rx::ObjectEvents<Collision2D>::Raise(object, collision);
// and game code observes them with
//     rx::ObjectEvents<Collision2D>::Observe(object).Subscribe(...);
// Key by the scene object (not a component) so that every raiser and observer agree. Raising with
// no observer costs a lookup. The stream completes after the object is destroyed. Tag tells apart
// two kinds of event that carry the same type.
template <class T, class Tag = T>
class ObjectEvents {
 public:
  static Observable<T> Observe(const Object& o) { return Service().For(o).AsObservable(); }
  static void Raise(const Object& o, const T& value) {
    if (auto* s = Service().Find(o)) s->OnNext(value);
  }
  static bool HasObservers(const Object& o) {
    auto* s = Service().Find(o);
    return s && s->HasObservers();
  }

 private:
  static detail::ObjectEventsService<T, Tag>& Service() {
    return Runtime::Current().GetService<detail::ObjectEventsService<T, Tag>>();
  }
};

}  // namespace engine::rx
