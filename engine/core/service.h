#pragma once
// Per-runtime state of an engine module (Runtime::GetService), and the table that holds it.

#include <memory>
#include <vector>

namespace engine {

// Per-runtime state of an engine module, created on first use and destroyed with the runtime
// after every scene object is gone.
class Service {
 public:
  virtual ~Service() = default;
};

namespace detail {
int NextServiceSlot();
// Each service type's index in a ServiceTable, handed out on first use.
template <class T>
int ServiceSlot() {
  static const int slot = NextServiceSlot();
  return slot;
}
}  // namespace detail

// Services by type: found by a slot index rather than a map, since facades such as Input and
// Screen look theirs up on every call. Destroyed newest first.
class ServiceTable {
 public:
  ServiceTable() = default;
  ServiceTable(const ServiceTable&) = delete;
  ServiceTable& operator=(const ServiceTable&) = delete;
  ~ServiceTable() { Clear(); }

  template <class T>
  T& Get() {
    const int slot = detail::ServiceSlot<T>();
    if (Service* s = At(slot)) return static_cast<T&>(*s);
    // Made before it is stored: its constructor may itself ask for other services.
    return static_cast<T&>(Add(slot, std::make_unique<T>()));
  }
  template <class T>
  T* Find() const {
    return static_cast<T*>(At(detail::ServiceSlot<T>()));
  }
  bool empty() const { return order_.empty(); }

  // Moves every service of `from` into this table, keeping their order; from is left empty.
  void TakeAll(ServiceTable& from);
  // Destroys the services newest first (one made by a dying service's destructor goes too).
  void Clear();

 private:
  Service* At(int slot) const {
    return slot < static_cast<int>(slots_.size()) ? slots_[slot].get() : nullptr;
  }
  Service& Add(int slot, std::unique_ptr<Service> s);

  std::vector<std::unique_ptr<Service>> slots_;
  std::vector<int> order_;  // slots in creation order
};

}  // namespace engine
