#pragma once
// The base of everything that lives in a scene, and the weak handle that other code keeps to it.

#include <cstdint>
#include <memory>
#include <stdexcept>
#include <string>
#include <type_traits>

namespace engine {

class Object;

namespace detail {
// Shared by an object and every Ref to it; cleared when the object is destroyed.
struct LifeToken {
  Object* object = nullptr;
};
std::string DemangledName(const char* mangled);
}  // namespace detail

// Thrown when code uses a Ref whose object was never set or has been destroyed.
class MissingReferenceError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

class Object {
 public:
  Object();
  virtual ~Object();
  Object(const Object&) = delete;
  Object& operator=(const Object&) = delete;

  const std::string& name() const { return name_; }
  void set_name(std::string n) { name_ = std::move(n); }
  // Unique, increasing in creation order; used to order otherwise equal candidates.
  std::uint64_t instance_id() const { return id_; }
  bool IsDestroyed() const { return life_->object == nullptr; }
  bool IsDestroyPending() const { return destroy_pending_; }

  const std::shared_ptr<detail::LifeToken>& life() const { return life_; }

 protected:
  // Called by the owner right before the object is freed: every Ref goes empty.
  void MarkDestroyed() { life_->object = nullptr; }
  friend class Runtime;
  friend class SceneObject;
  bool destroy_pending_ = false;

 private:
  std::string name_;
  std::uint64_t id_;
  std::shared_ptr<detail::LifeToken> life_;
};

// A weak handle: tests false once its object is destroyed; dereferencing an empty one throws
// MissingReferenceError naming the type (and, for a field loaded from content, where it came from).
template <class T>
class Ref {
 public:
  Ref() = default;
  Ref(std::nullptr_t) {}
  Ref(T* p) : ptr_(p) {  // NOLINT: implicit from a raw pointer, like an engine reference
    if (p) life_ = static_cast<const Object*>(p)->life();
  }
  template <class U, class = std::enable_if_t<std::is_convertible_v<U*, T*>>>
  Ref(const Ref<U>& o) : ptr_(o.ptr_), life_(o.life_), origin_(o.origin_) {}

  explicit operator bool() const { return life_ && life_->object; }
  // The object, or nullptr when empty. Never throws.
  T* TryGet() const { return *this ? ptr_ : nullptr; }
  T* Get() const {
    if (!*this) ThrowMissing();
    return ptr_;
  }
  T* operator->() const { return Get(); }
  T& operator*() const { return *Get(); }

  // Where a serialised field came from, for the error message ("Object.field").
  void SetOrigin(std::shared_ptr<const std::string> origin) { origin_ = std::move(origin); }
  const std::shared_ptr<const std::string>& origin() const { return origin_; }

  friend bool operator==(const Ref& a, const Ref& b) { return a.TryGet() == b.TryGet(); }
  friend bool operator==(const Ref& a, std::nullptr_t) { return !a; }
  friend bool operator==(const Ref& a, const T* b) { return a.TryGet() == b; }

 private:
  template <class U>
  friend class Ref;
  [[noreturn]] void ThrowMissing() const {
    std::string msg = "missing reference to " + detail::DemangledName(typeid(T).name());
    if (origin_) msg += " in " + *origin_;
    msg += ptr_ ? ": the object has been destroyed" : ": the reference was never set";
    throw MissingReferenceError(msg);
  }
  T* ptr_ = nullptr;
  std::shared_ptr<detail::LifeToken> life_;
  std::shared_ptr<const std::string> origin_;
};

// A Ref to the same object seen as another type (dynamic_cast); empty when it is not one.
template <class To, class From>
Ref<To> RefCast(const Ref<From>& r) {
  return Ref<To>(dynamic_cast<To*>(r.TryGet()));
}

// True when p is set and its object is alive: the engine's "is not none" test for raw pointers.
inline bool Alive(const Object* p) {
  return p && !p->IsDestroyed();
}

}  // namespace engine
