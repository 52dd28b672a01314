#pragma once
// A process-wide message bus keyed by message type. Publish delivers to every receiver of that
// type before it returns, in subscription order. The bus outlives runtimes and scenes: bind
// receivers to their object with AddTo.

#include <memory>
#include <string>
#include <string_view>
#include <typeindex>
#include <unordered_map>

#include "engine/rx/observable.h"

namespace engine::rx {

class MessageBroker {
 public:
  static MessageBroker& Default();

  template <class T>
  void Publish(const T& message) {
    if (auto* s = Find<T>()) s->OnNext(message);
  }
  // Text messages: a literal travels as std::string.
  void Publish(const char* message) { Publish<std::string>(std::string(message)); }
  void Publish(std::string_view message) { Publish<std::string>(std::string(message)); }

  template <class T>
  Observable<T> Receive() {
    return SubjectOf<T>().AsObservable();
  }

 private:
  template <class T>
  Subject<T>* Find() {
    auto it = subjects_.find(typeid(T));
    return it == subjects_.end() ? nullptr : static_cast<Subject<T>*>(it->second.get());
  }
  template <class T>
  Subject<T>& SubjectOf() {
    if (auto* s = Find<T>()) return *s;
    auto s = std::make_shared<Subject<T>>();
    Subject<T>& ref = *s;
    subjects_.emplace(typeid(T), std::move(s));
    return ref;
  }

  std::unordered_map<std::type_index, std::shared_ptr<void>> subjects_;
};

}  // namespace engine::rx
