#include "engine/core/service.h"

namespace engine {

namespace detail {
int NextServiceSlot() {
  static int next = 0;
  return next++;
}
}  // namespace detail

Service& ServiceTable::Add(int slot, std::unique_ptr<Service> s) {
  if (slot >= static_cast<int>(slots_.size())) slots_.resize(slot + 1);
  slots_[slot] = std::move(s);
  order_.push_back(slot);
  return *slots_[slot];
}

void ServiceTable::TakeAll(ServiceTable& from) {
  for (int slot : from.order_) Add(slot, std::move(from.slots_[slot]));
  from.slots_.clear();
  from.order_.clear();
}

void ServiceTable::Clear() {
  while (!order_.empty()) {
    const int slot = order_.back();
    order_.pop_back();
    // Out of the table before it dies, so that its destructor finds it gone.
    std::unique_ptr<Service> dying = std::move(slots_[slot]);
    dying.reset();
  }
  slots_.clear();
}

}  // namespace engine
