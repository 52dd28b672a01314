/*
 * Builds the TypeInfo through which content loading and cloning reach a type's members without
 * knowing the type. RegisterType adds an entry to the registry and returns a builder, whose calls
 * fill in that same entry. TORVANE_TYPE runs both steps while static variables are initialised, so
 * the order between source files is not fixed.
 */
#pragma once
// The builder that registers a type's fields, each read, written and copied by the codec of its
// type (detail/codec.h):
//
//   TORVANE_TYPE(PieceVM, "PieceVM") {
//     t.Base<VM<PieceModel>>();
//     t.Field("_pieceId", &PieceVM::_pieceId);
//   }

#include <type_traits>
#include <vector>

#include "engine/core/detail/codec.h"
#include "engine/core/scene_object.h"
#include "engine/core/type_registry.h"
#include "engine/math/math.h"

namespace engine {

template <class T>
class TypeBuilder {
 public:
  explicit TypeBuilder(TypeInfo& info) : info_(info) {}

  template <class B>
  TypeBuilder& Base() {
    static_assert(std::is_base_of_v<B, T>);
    // Only the base's type identity is stored and nothing is looked up, so the base may be
    // registered after the derived type.
    info_.base = typeid(B);
    return *this;
  }

  // A content rule that the fields alone cannot state (see TypeInfo::check).
  TypeBuilder& Check(std::function<void(const T&, ReadContext&)> fn) {
    info_.check = [fn = std::move(fn)](const Object& o, ReadContext& ctx) {
      fn(static_cast<const T&>(o), ctx);
    };
    return *this;
  }

  template <class M, class Owner>
  TypeBuilder& Field(const char* name, M Owner::*member) {
    static_assert(std::is_base_of_v<Owner, T>);
    FieldInfo f;
    f.name = name;
    // The untyped pointer must be the address of the T itself, since a cast from void cannot
    // adjust it. Going through T then finds members inherited from Owner at the right offset.
    f.read = [member](void* obj, const Json& v, ReadContext& ctx) {
      Codec<M>::Read(v, static_cast<T*>(obj)->*member, ctx);
    };
    f.write = [member](const void* obj, WriteContext& ctx) {
      return Codec<M>::Write(static_cast<const T*>(obj)->*member, ctx);
    };
    f.copy = [member](const void* src, void* dst, CloneContext& ctx) {
      Codec<M>::Copy(static_cast<const T*>(src)->*member, static_cast<T*>(dst)->*member, ctx);
    };
    info_.own_fields.push_back(std::move(f));
    return *this;
  }
  // Bounds the list field declared last: content with more elements is refused unread.
  TypeBuilder& AtMost(size_t items) {
    // Acts on the last field added, so it must come after a Field call; on an empty list back() is
    // undefined.
    info_.own_fields.back().max_items = items;
    return *this;
  }

 private:
  TypeInfo& info_;
};

template <class T>
TypeBuilder<T> RegisterType(const char* name) {
  TypeInfo info;
  info.name = name;
  info.type = typeid(T);
  if constexpr (std::is_base_of_v<Component, T>) {
    info.kind = TypeKind::Component;
    // An abstract type, or one without a default constructor, is still registered but its create
    // stays empty.
    if constexpr (std::is_default_constructible_v<T> && !std::is_abstract_v<T>)
      info.create = [] { return std::unique_ptr<Object>(new T()); };
  } else if constexpr (std::is_base_of_v<Asset, T>) {
    info.kind = TypeKind::Asset;
    if constexpr (std::is_default_constructible_v<T> && !std::is_abstract_v<T>)
      info.create = [] { return std::unique_ptr<Object>(new T()); };
  } else {
    info.kind = TypeKind::Record;
  }
  // The builder keeps a reference to the entry Add returns, so that entry must stay in place while
  // fields are being declared.
  return TypeBuilder<T>(TypeRegistry::Get().Add(std::move(info)));
}

template <class E>
void RegisterEnum(std::vector<std::pair<std::string, long long>> members) {
  EnumRegistry::Add(typeid(E), EnumInfo{std::move(members)});
}

}  // namespace engine

#define TORVANE_CONCAT_(a, b) a##b
#define TORVANE_CONCAT(a, b) TORVANE_CONCAT_(a, b)
// Registers Type under Name; the block that follows declares its fields on `t`.
#define TORVANE_TYPE(Type, Name)                                                          \
  static void TORVANE_CONCAT(torvane_fields_, __LINE__)(::engine::TypeBuilder<Type> & t); \
  [[maybe_unused]] static const bool TORVANE_CONCAT(torvane_registered_, __LINE__) = [] { \
    auto builder = ::engine::RegisterType<Type>(Name);                                    \
    TORVANE_CONCAT(torvane_fields_, __LINE__)(builder);                                   \
    return true;                                                                          \
  }();                                                                                    \
  static void TORVANE_CONCAT(torvane_fields_,                                             \
                             __LINE__)([[maybe_unused]] ::engine::TypeBuilder<Type> & t)
