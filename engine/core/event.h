#pragma once
// An engine event: a list of listeners invoked together (a button's click, for example).

#include <functional>
#include <vector>

namespace engine {

template <class... Args>
class Event {
 public:
  using Listener = std::function<void(Args...)>;
  // Returns a handle for RemoveListener.
  int AddListener(Listener l) {
    listeners_.push_back({next_, std::move(l)});
    return next_++;
  }
  void RemoveListener(int handle) {
    std::erase_if(listeners_, [handle](const auto& e) { return e.first == handle; });
  }
  void RemoveAllListeners() { listeners_.clear(); }
  // Invokes a copy of the list, so listeners may add or remove listeners.
  void Invoke(Args... args) const {
    auto copy = listeners_;
    for (auto& [id, fn] : copy) fn(args...);
  }
  size_t listenerCount() const { return listeners_.size(); }

 private:
  std::vector<std::pair<int, Listener>> listeners_;
  int next_ = 1;
};

}  // namespace engine
