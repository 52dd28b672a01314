/*
 * Converts field values to and from JSON and copies them for cloning, with the codec chosen at
 * compile time from the field's C++ type. Plain records look up their field list by type at run
 * time, vectors recurse into their element's codec, and the others handle their value directly.
 * Bad content is reported through the ReadContext, and the code after a Fail relies on it not
 * returning. A reference by id is not resolved while reading: it queues a fix-up in the context,
 * to be run once the ids are known and while the context and the fields are still in place.
 */
#pragma once
// The codecs: how each kind of field value is read from content, written back and copied by
// Instantiate. Internal to the engine; a type's fields are declared with TORVANE_TYPE
// (field_codec.h), which picks the codec of each field's type.

#include <limits>
#include <string>
#include <type_traits>
#include <vector>

#include "engine/core/scene_object.h"
#include "engine/core/type_registry.h"
#include "engine/math/math.h"

namespace engine {

template <class T>
struct IsRef : std::false_type {};
template <class T>
struct IsRef<Ref<T>> : std::true_type {};
template <class T>
struct IsVector : std::false_type {};
template <class T, class A>
struct IsVector<std::vector<T, A>> : std::true_type {};

namespace detail {

const char* JsonTypeName(const Json& v);
void ExpectNumber(const Json& v, ReadContext& ctx);
// A whole number within [min, max], or a content error saying the range (never a wrapped value).
long long ReadInteger(const Json& v, long long min, unsigned long long max, ReadContext& ctx);
// A number whose magnitude is at most max (the largest finite value of the field's type).
double ReadReal(const Json& v, double max, ReadContext& ctx);
std::vector<float> ReadFloats(const Json& v, size_t min, size_t max, ReadContext& ctx);

// The object a reference names, seen as T: a component of an object, the object of a component,
// or the object itself.
template <class T>
T* As(Object* o) {
  if (!o) return nullptr;
  if (auto* t = dynamic_cast<T*>(o)) return t;
  // The cast above fails when content names a scene object but the field wants one of its
  // components, so the component is looked up on that object.
  if constexpr (std::is_base_of_v<Component, T>) {
    if (auto* so = dynamic_cast<SceneObject*>(o)) return so->GetComponent<T>();
  } else if constexpr (std::is_same_v<SceneObject, T>) {
    if (auto* c = dynamic_cast<Component*>(o)) return &c->gameObject();
  } else if constexpr (std::is_same_v<Transform, T>) {
    if (auto* so = dynamic_cast<SceneObject*>(o)) return &so->transform();
  }
  // Null covers both no object and an object of the wrong kind; the readers below turn it into a
  // content error.
  return nullptr;
}

void ReadRecord(const TypeInfo& info, void* obj, const Json& v, ReadContext& ctx);
Json WriteRecord(const TypeInfo& info, const void* obj, WriteContext& ctx);
void CopyRecord(const TypeInfo& info, const void* src, void* dst, CloneContext& ctx);
const TypeInfo& RecordInfo(std::type_index t, ReadContext* ctx);

}  // namespace detail

// The fallback for types that no specialisation below matches. Enable exists so that whole
// families, such as the arithmetic types and the enumerations, can be matched by a condition. A
// type that was never registered still compiles here, because its record is looked up only when a
// value is handled.
template <class T, class Enable = void>
struct Codec {
  // Plain records registered with TORVANE_TYPE.
  static void Read(const Json& v, T& out, ReadContext& ctx) {
    detail::ReadRecord(detail::RecordInfo(typeid(T), &ctx), &out, v, ctx);
  }
  static Json Write(const T& in, WriteContext& ctx) {
    return detail::WriteRecord(detail::RecordInfo(typeid(T), nullptr), &in, ctx);
  }
  static void Copy(const T& src, T& dst, CloneContext& ctx) {
    detail::CopyRecord(detail::RecordInfo(typeid(T), nullptr), &src, &dst, ctx);
  }
};

template <>
struct Codec<bool> {
  static void Read(const Json& v, bool& out, ReadContext& ctx) {
    if (!v.is_boolean())
      ctx.Fail(std::string("expected a boolean, found ") + detail::JsonTypeName(v));
    out = v.get<bool>();
  }
  static Json Write(const bool& in, WriteContext&) { return in; }
  static void Copy(const bool& s, bool& d, CloneContext&) { d = s; }
};

template <class T>
struct Codec<T, std::enable_if_t<std::is_arithmetic_v<T> && !std::is_same_v<T, bool>>> {
  static void Read(const Json& v, T& out, ReadContext& ctx) {
    detail::ExpectNumber(v, ctx);
    if constexpr (std::is_integral_v<T>) {
      if (!v.is_number_integer() && !v.is_number_unsigned())
        ctx.Fail("expected an integer, found a fraction");
      // The limits are those of the field's own type: for an 8-bit unsigned field they are 0 and
      // 255, so 300 is an error instead of becoming 44.
      out = static_cast<T>(detail::ReadInteger(v, std::numeric_limits<T>::min(),
                                               std::numeric_limits<T>::max(), ctx));
    } else {
      // The value arrives as a double, so the limit is checked before narrowing: 1e39 in a float
      // field is refused instead of turning into infinity.
      out = static_cast<T>(detail::ReadReal(v, std::numeric_limits<T>::max(), ctx));
    }
  }
  static Json Write(const T& in, WriteContext&) { return in; }
  static void Copy(const T& s, T& d, CloneContext&) { d = s; }
};

template <class T>
struct Codec<T, std::enable_if_t<std::is_enum_v<T>>> {
  static void Read(const Json& v, T& out, ReadContext& ctx) {
    if (v.is_number_integer()) {
      using U = std::underlying_type_t<T>;
      // A number is checked only against the range of the underlying type, not against the
      // registered members, so a value without a name is accepted.
      out = static_cast<T>(detail::ReadInteger(v, std::numeric_limits<U>::min(),
                                               std::numeric_limits<U>::max(), ctx));
      return;
    }
    const EnumInfo* info = EnumRegistry::Find(typeid(T));
    // Names can be matched only for a registered enumeration; an unregistered one can still be
    // read as a number. The loop below dereferences info, so this must not fall through.
    if (!v.is_string() || !info) ctx.Fail("expected an enumeration member name");
    for (const auto& [name, value] : info->members)
      if (name == v.get<std::string>()) {
        out = static_cast<T>(value);
        return;
      }
    ctx.Fail("unknown enumeration member \"" + v.get<std::string>() + "\"");
  }
  static Json Write(const T& in, WriteContext&) {
    // The first member with the value wins, so of two names for one value the earlier is written.
    // A value with no name, or of an unregistered type, goes out as a number, which Read accepts
    // back.
    if (const EnumInfo* info = EnumRegistry::Find(typeid(T)))
      for (const auto& [name, value] : info->members)
        if (value == static_cast<long long>(in)) return name;
    return static_cast<long long>(in);
  }
  static void Copy(const T& s, T& d, CloneContext&) { d = s; }
};

template <>
struct Codec<std::string> {
  static void Read(const Json& v, std::string& out, ReadContext& ctx) {
    if (!v.is_string())
      ctx.Fail(std::string("expected a string, found ") + detail::JsonTypeName(v));
    out = v.get<std::string>();
  }
  static Json Write(const std::string& in, WriteContext&) { return in; }
  static void Copy(const std::string& s, std::string& d, CloneContext&) { d = s; }
};

template <int N>
struct VecCodec {
  using V = glm::vec<N, float, glm::defaultp>;
  static void Read(const Json& v, V& out, ReadContext& ctx) {
    // Four-component vectors may be given with three numbers: for [1, 2, 3] the loop stops after
    // z, and w keeps the value it had before reading. The other sizes need exactly N numbers.
    auto f = detail::ReadFloats(v, N == 4 ? 3 : N, N, ctx);
    for (int i = 0; i < N && i < static_cast<int>(f.size()); ++i) out[i] = f[i];
  }
  static Json Write(const V& in, WriteContext&) {
    Json a = Json::array();
    for (int i = 0; i < N; ++i) a.push_back(in[i]);
    return a;
  }
  static void Copy(const V& s, V& d, CloneContext&) { d = s; }
};
template <>
struct Codec<Vector2> : VecCodec<2> {};
template <>
struct Codec<Vector3> : VecCodec<3> {};
template <>
struct Codec<Vector4> : VecCodec<4> {};

template <>
struct Codec<Color> {
  static void Read(const Json& v, Color& out, ReadContext& ctx);
  static Json Write(const Color& in, WriteContext&) {
    return Json::array({in.r, in.g, in.b, in.a});
  }
  static void Copy(const Color& s, Color& d, CloneContext&) { d = s; }
};

// Quaternions are written as Euler angles in degrees.
template <>
struct Codec<Quaternion> {
  static void Read(const Json& v, Quaternion& out, ReadContext& ctx) {
    auto f = detail::ReadFloats(v, 3, 3, ctx);
    out = math::Euler(f[0], f[1], f[2]);
  }
  static Json Write(const Quaternion& in, WriteContext&) {
    // One rotation has several sets of Euler angles, so content that is read and written back may
    // show other numbers for the same orientation.
    Vector3 e = math::EulerAngles(in);
    return Json::array({e.x, e.y, e.z});
  }
  static void Copy(const Quaternion& s, Quaternion& d, CloneContext&) { d = s; }
};

template <>
struct Codec<Rect> {
  static void Read(const Json& v, Rect& out, ReadContext& ctx) {
    auto f = detail::ReadFloats(v, 4, 4, ctx);
    out = Rect{f[0], f[1], f[2], f[3]};
  }
  static Json Write(const Rect& r, WriteContext&) {
    return Json::array({r.x, r.y, r.width, r.height});
  }
  static void Copy(const Rect& s, Rect& d, CloneContext&) { d = s; }
};

// Reads a reference in one of three forms. If several keys are present, "ref" wins over
// "template", and "template" over "asset". The last two are loaded and checked at once, while
// "ref" waits for a fix-up because its target may come later in the content.
template <class T>
struct Codec<Ref<T>> {
  static void Read(const Json& v, Ref<T>& out, ReadContext& ctx) {
    // The field stays empty until its fix-up runs, so a handle held before reading cannot linger.
    out = nullptr;
    // The origin is kept even on a null reference, so that using the empty handle later can still
    // name the field it came from.
    auto origin = std::make_shared<const std::string>(ctx.FieldOrigin());
    if (v.is_null()) {
      out.SetOrigin(origin);
      return;
    }
    if (!v.is_object())
      ctx.Fail("expected {\"ref\": id}, {\"template\": path}, {\"asset\": path} or null");
    // Both texts are taken now because the fix-up runs later, when the context's current path no
    // longer points at this field.
    const std::string where = ctx.PathString();
    const std::string want = detail::DemangledName(typeid(T).name());
    if (auto it = v.find("ref"); it != v.end()) {
      if (!it->is_number_integer()) ctx.Fail("a reference id must be an integer");
      const long long id = detail::ReadInteger(*it, std::numeric_limits<long long>::min(),
                                               std::numeric_limits<long long>::max(), ctx);
      // The fix-up keeps raw pointers to the context and the field. Neither may move or be freed
      // before it runs, so a container that holds the field must not reallocate in between.
      ReadContext* c = &ctx;
      Ref<T>* field = &out;
      ctx.fixups.push_back([c, field, id, origin, where, want] {
        auto found = c->ids.find(id);
        if (found == c->ids.end())
          throw ContentError(c->file + ": " + where + ": dangling reference to id " +
                             std::to_string(id));
        T* t = detail::As<T>(found->second);
        if (!t)
          throw ContentError(c->file + ": " + where + ": id " + std::to_string(id) + " is not a " +
                             want);
        *field = Ref<T>(t);
        // The assignment replaced the whole handle, including its origin, so the origin has to be
        // set after it.
        field->SetOrigin(origin);
      });
      return;
    }
    Object* target = nullptr;
    if (auto it = v.find("template"); it != v.end() && it->is_string()) {
      // A context may come without a loader, in which case this form of reference is a content
      // error and not a call to an empty function.
      if (!ctx.load_template) ctx.Fail("templates cannot be referenced here");
      target = ctx.load_template(it->get<std::string>());
    } else if (auto it2 = v.find("asset"); it2 != v.end() && it2->is_string()) {
      if (!ctx.load_asset) ctx.Fail("assets cannot be referenced here");
      target = ctx.load_asset(it2->get<std::string>());
    } else {
      ctx.Fail("expected {\"ref\": id}, {\"template\": path}, {\"asset\": path} or null");
    }
    T* t = detail::As<T>(target);
    if (!t) ctx.Fail("the referenced object is not a " + want);
    out = Ref<T>(t);
    out.SetOrigin(origin);
  }
  static Json Write(const Ref<T>& in, WriteContext& ctx) {
    // Null is written for an unset or destroyed target, and also when the context has no way to
    // name objects.
    if (!in || !ctx.reference) return nullptr;
    return ctx.reference(static_cast<const Object*>(in.TryGet()));
  }
  static void Copy(const Ref<T>& s, Ref<T>& d, CloneContext& ctx) {
    T* t = s.TryGet();
    // Remap chooses the object the copy should point to and returns it as a plain Object, so As
    // brings it back to T. A source whose target is gone gives an empty handle, which still keeps
    // the origin.
    d = t ? Ref<T>(detail::As<T>(ctx.Remap(static_cast<Object*>(t)))) : Ref<T>();
    d.SetOrigin(s.origin());
  }
};

template <class T, class A>
struct Codec<std::vector<T, A>> {
  static void Read(const Json& v, std::vector<T, A>& out, ReadContext& ctx) {
    if (!v.is_array()) ctx.Fail(std::string("expected an array, found ") + detail::JsonTypeName(v));
    // Clearing first makes resize build fresh elements. Without it, old elements would survive and
    // show through wherever the new content leaves a field out.
    out.clear();
    out.resize(v.size());  // stable addresses for deferred reference fix-ups
    for (size_t i = 0; i < v.size(); ++i) {
      // Adds the element's index to the context's path while it is read, so an error or a
      // reference's origin can tell which element it concerns.
      ReadContext::Scope s(ctx, std::to_string(i));
      Codec<T>::Read(v[i], out[i], ctx);
    }
  }
  static Json Write(const std::vector<T, A>& in, WriteContext& ctx) {
    Json a = Json::array();
    for (const auto& e : in) a.push_back(Codec<T>::Write(e, ctx));
    return a;
  }
  static void Copy(const std::vector<T, A>& s, std::vector<T, A>& d, CloneContext& ctx) {
    d.clear();
    d.resize(s.size());
    for (size_t i = 0; i < s.size(); ++i) Codec<T>::Copy(s[i], d[i], ctx);
  }
};

}  // namespace engine
