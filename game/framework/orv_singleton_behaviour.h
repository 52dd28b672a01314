#pragma once
// Base of the scene-wide managers: one lazily found instance per type through I(), and an optional
// survive-scene-loads policy under which later copies remove themselves when they are created.

#include <string>
#include <typeinfo>

#include "engine/core/field_codec.h"
#include "engine/core/runtime.h"
#include "engine/core/scene_object.h"

template <class T>
class OrvSingletonBehaviour : public engine::Behaviour {
 public:
  // The instance, searched for among the loaded scenes' active objects while none is registered
  // (or the registered one was destroyed). Never creates one; may return nullptr.
  static T* I() {
    if (!instance_) instance_ = engine::FindFirstObjectByType<T>();
    return instance_.TryGet();
  }
  // The instance, for code that cannot go on without it: throws engine::MissingReferenceError
  // naming the type when the loaded scenes hold none.
  static T& Required() {
    if (T* t = I()) return *t;
    std::string name = engine::detail::DemangledName(typeid(T).name());
    name = name.substr(name.rfind(':') == std::string::npos ? 0 : name.rfind(':') + 1);
    throw engine::MissingReferenceError("missing reference to " + name + ": no " + name +
                                        " in the loaded scenes");
  }

  void OnCreate() override {
    if (!IsDontDestroy) return;
    if (I() != static_cast<T*>(this)) {
      engine::Destroy(&gameObject());
      return;
    }
    engine::DontDestroyOnLoad(gameObject());
  }
  void OnStart() override {}

  bool isDontDestroy() const { return IsDontDestroy; }

  // Declares the serialised field on a derived type's registration.
  static void RegisterFields(engine::TypeBuilder<T>& t) {
    t.Field("IsDontDestroy", &OrvSingletonBehaviour::IsDontDestroy);
  }

 protected:
  OrvSingletonBehaviour() = default;

 private:
  bool IsDontDestroy = true;
  static inline engine::Ref<T> instance_;
};
