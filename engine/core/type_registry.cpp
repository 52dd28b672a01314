/*
 * Keeps the field tables of registered types and enumerations, and uses them to fill objects from
 * JSON, write them out and copy them field by field. ReadRecord looks each JSON key up in the
 * table and hands the value to that field's own read function. A ReadContext goes along: its Scope
 * objects push and pop path segments, so Fail can tell where in the file the reading stood. A type
 * has to be registered before a lookup finds it, and lookups return pointers into the registry's
 * own storage.
 */
#include "engine/core/type_registry.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "engine/core/field_codec.h"

namespace engine {

std::string ReadContext::PathString() const {
  std::string s;
  for (const auto& seg : path) s += "/" + seg;
  return s.empty() ? "/" : s;
}

namespace {

// The library's tree builder, told where a number overflows (its own error for that has no place).
struct JsonBuilder : nlohmann::detail::json_sax_dom_parser<Json> {
  // With true, the base throws its own exception for ordinary syntax errors, which ParseJson
  // catches.
  explicit JsonBuilder(Json& j) : json_sax_dom_parser(j, true) {}
  template <class Exception>
  bool parse_error(std::size_t position, const std::string& token, const Exception& ex) {
    // A number too large for a double arrives as out_of_range. Returning false stops the parse and
    // makes sax_parse return false, with the place and token kept for ParseJson.
    if constexpr (std::is_same_v<Exception, nlohmann::detail::out_of_range>) {
      overflow_at = position;
      overflow_token = token;
      return false;
    }
    return json_sax_dom_parser::parse_error(position, token, ex);
  }
  std::size_t overflow_at = std::string::npos;
  std::string overflow_token;
};

}  // namespace

Json ParseJson(const std::string& text, const std::string& name) {
  Json j;
  JsonBuilder builder(j);
  try {
    if (Json::sax_parse(text, &builder) || builder.overflow_at == std::string::npos) return j;
  } catch (const Json::parse_error& e) {
    std::string what = e.what();
    // The library prefixes its own tag; keep the readable part.
    if (auto p = what.find("parse error"); p != std::string::npos) what = what.substr(p);
    throw ContentError(name + ": malformed JSON: " + what);
  }
  // The position is just past the number.
  const std::size_t end = std::min(builder.overflow_at, text.size());
  const std::size_t at =
      end >= builder.overflow_token.size() ? end - builder.overflow_token.size() : 0;
  const std::size_t line =
      1 + static_cast<std::size_t>(std::count(text.begin(), text.begin() + at, '\n'));
  // Searching back from at - 1 finds the newline before the number's line. Offset 0 is handled
  // apart because at - 1 would wrap around.
  const std::size_t line_start = text.rfind('\n', at == 0 ? 0 : at - 1);
  const std::size_t column =
      at - (line_start == std::string::npos || at == 0 ? 0 : line_start + 1) + 1;
  throw ContentError(name + ": line " + std::to_string(line) + ", column " +
                     std::to_string(column) + ": the number " +
                     builder.overflow_token.substr(0, 40) + " is beyond the range of a double");
}

// With max_items 4, an array of 4 passes and one of 5 is refused. A value that is not an array
// passes here and is left to the field's read function.
void FieldInfo::CheckSize(const Json& value, const ReadContext& ctx) const {
  if (max_items && value.is_array() && value.size() > max_items)
    ctx.Fail(std::to_string(value.size()) + " elements; at most " + std::to_string(max_items));
}

std::string ReadContext::FieldOrigin() const {
  std::string s = owner;
  // With owner "Door.Hinge", path {"components", "0", "links", "3"} and field_depth 2, the result
  // is "Door.Hinge.links[3]". The min keeps the loop from starting past the end of a short path,
  // which gives the owner alone.
  for (size_t i = std::min(field_depth, path.size()); i < path.size(); ++i) {
    const std::string& seg = path[i];
    const bool index = !seg.empty() && seg.find_first_not_of("0123456789") == std::string::npos;
    // A segment of digits at field_depth itself is the field's name, so only deeper ones become
    // list indices.
    if (index && i > field_depth)
      s += "[" + seg + "]";
    else
      s += (s.empty() ? "" : ".") + seg;
  }
  return s;
}

void ReadContext::Fail(const std::string& what) const {
  throw ContentError(file + ": " + PathString() + ": " + what);
}

std::vector<const FieldInfo*> TypeInfo::Fields() const {
  std::vector<const FieldInfo*> out;
  // The recursion climbs the base chain until it meets typeid(void) or a type that is not
  // registered.
  if (base != typeid(void))
    if (const TypeInfo* b = TypeRegistry::Get().Find(base)) out = b->Fields();
  for (const auto& f : own_fields) {
    // A field redeclared by a derived type replaces the base's.
    auto same = std::find_if(out.begin(), out.end(), [&](auto* g) { return g->name == f.name; });
    // The replacement keeps the base field's position: base a, b with own b, c gives a, own b, c.
    if (same != out.end())
      *same = &f;
    else
      out.push_back(&f);
  }
  return out;
}

const FieldInfo* TypeInfo::FindField(const std::string& n) const {
  // Fields() builds a new list for each call, but its pointers lead into the TypeInfo objects, so
  // the result outlives the list.
  for (const FieldInfo* f : Fields())
    if (f->name == n) return f;
  return nullptr;
}

TypeRegistry& TypeRegistry::Get() {
  // Built on the first call, so static initialisers can register types whichever source file is
  // initialised first.
  static TypeRegistry r;
  return r;
}

TypeInfo& TypeRegistry::Add(TypeInfo info) {
  // The heap allocation gives the TypeInfo a fixed address, so by_type_ and the returned reference
  // still hold when the maps grow. by_name_ is the owner.
  auto p = std::make_unique<TypeInfo>(std::move(info));
  TypeInfo& ref = *p;
  by_type_[ref.type] = &ref;
  by_name_[ref.name] = std::move(p);
  return ref;
}

const TypeInfo* TypeRegistry::Find(const std::string& name) const {
  auto it = by_name_.find(name);
  return it == by_name_.end() ? nullptr : it->second.get();
}

const TypeInfo* TypeRegistry::Find(std::type_index t) const {
  auto it = by_type_.find(t);
  return it == by_type_.end() ? nullptr : it->second;
}

std::vector<std::string> TypeRegistry::Names() const {
  std::vector<std::string> out;
  for (const auto& [n, _] : by_name_) out.push_back(n);
  // The map's order is unspecified; sorting makes the list repeatable.
  std::sort(out.begin(), out.end());
  return out;
}

namespace {
std::unordered_map<std::type_index, EnumInfo>& Enums() {
  static std::unordered_map<std::type_index, EnumInfo> m;
  return m;
}
}  // namespace

void EnumRegistry::Add(std::type_index t, EnumInfo info) {
  // A second Add for the same enumeration replaces its members.
  Enums()[t] = std::move(info);
}
const EnumInfo* EnumRegistry::Find(std::type_index t) {
  auto it = Enums().find(t);
  return it == Enums().end() ? nullptr : &it->second;
}

namespace detail {

const char* JsonTypeName(const Json& v) {
  switch (v.type()) {
    case Json::value_t::null:
      return "null";
    case Json::value_t::boolean:
      return "a boolean";
    case Json::value_t::string:
      return "a string";
    case Json::value_t::array:
      return "an array";
    case Json::value_t::object:
      return "an object";
    // Signed, unsigned and floating values are separate kinds in the library but read the same to
    // an author of content.
    default:
      return "a number";
  }
}

void ExpectNumber(const Json& v, ReadContext& ctx) {
  if (!v.is_number()) ctx.Fail(std::string("expected a number, found ") + JsonTypeName(v));
}

long long ReadInteger(const Json& v, long long min, unsigned long long max, ReadContext& ctx) {
  const auto range = [&] {
    return "a whole number from " + std::to_string(min) + " to " + std::to_string(max) + ", not " +
           v.dump();
  };
  // The parser stores whole numbers without a minus sign as unsigned. They are compared as
  // unsigned because they may exceed long long; such a value comes back as a negative with the
  // same bits, for the caller to cast back.
  if (v.is_number_unsigned()) {
    const auto u = v.get<unsigned long long>();
    if (u > max) ctx.Fail(range());
    return static_cast<long long>(u);
  }
  const auto i = v.get<long long>();
  // The i > 0 test must come before the cast: -1 cast to unsigned is huge and would be refused
  // even for a range of -128 to 127.
  if (i < min || (i > 0 && static_cast<unsigned long long>(i) > max)) ctx.Fail(range());
  return i;
}

double ReadReal(const Json& v, double max, ReadContext& ctx) {
  const double d = v.get<double>();
  // With float's maximum as max, 1e39 is refused here although it is a valid double, so a caller
  // can narrow the result without overflow.
  if (!std::isfinite(d) || std::fabs(d) > max)
    ctx.Fail("the number " + v.dump() + " is beyond the range of a " +
             (max <= std::numeric_limits<float>::max() ? "float" : "double"));
  return d;
}

std::vector<float> ReadFloats(const Json& v, size_t min, size_t max, ReadContext& ctx) {
  if (!v.is_array() || v.size() < min || v.size() > max)
    ctx.Fail("expected an array of " + std::to_string(min) +
             (min == max ? "" : " to " + std::to_string(max)) + " numbers");
  std::vector<float> out;
  for (size_t i = 0; i < v.size(); ++i) {
    // Puts the element's index on the path, so an error names the element and not just the list.
    ReadContext::Scope s(ctx, std::to_string(i));
    ExpectNumber(v[i], ctx);
    out.push_back(static_cast<float>(ReadReal(v[i], std::numeric_limits<float>::max(), ctx)));
  }
  return out;
}

const TypeInfo& RecordInfo(std::type_index t, ReadContext* ctx) {
  if (const TypeInfo* info = TypeRegistry::Get().Find(t)) return *info;
  const std::string msg = "type " + DemangledName(t.name()) + " has no registered fields";
  // Without a context there is no file or path to name, so the bare message is thrown instead.
  if (ctx) ctx->Fail(msg);
  throw ContentError(msg);
}

void ReadRecord(const TypeInfo& info, void* obj, const Json& v, ReadContext& ctx) {
  if (!v.is_object()) ctx.Fail(std::string("expected an object, found ") + JsonTypeName(v));
  // Fields the JSON leaves out keep the value obj already had. Json objects hold their keys
  // sorted, so fields are read in that order and not in the file's.
  for (const auto& [key, value] : v.items()) {
    ReadContext::Scope s(ctx, key);
    const FieldInfo* f = info.FindField(key);
    if (!f) ctx.Fail("unknown field \"" + key + "\" of " + info.name);
    // Must come before read, so that an overlong list is refused before its elements are
    // processed.
    f->CheckSize(value, ctx);
    f->read(obj, value, ctx);
  }
}

Json WriteRecord(const TypeInfo& info, const void* obj, WriteContext& ctx) {
  Json out = Json::object();
  // Every field is written, including those still at their defaults.
  for (const FieldInfo* f : info.Fields()) out[f->name] = f->write(obj, ctx);
  return out;
}

// Both pointers must be to objects of the type that info describes, since the void pointers carry
// no type to check.
void CopyRecord(const TypeInfo& info, const void* src, void* dst, CloneContext& ctx) {
  for (const FieldInfo* f : info.Fields()) f->copy(src, dst, ctx);
}

}  // namespace detail

void Codec<Color>::Read(const Json& v, Color& out, ReadContext& ctx) {
  if (v.is_string()) {
    // "#rrggbb" or "#rrggbbaa"
    const std::string s = v.get<std::string>();
    if ((s.size() != 7 && s.size() != 9) || s[0] != '#') ctx.Fail("expected a colour \"#rrggbb\"");
    auto byte = [&](size_t i) {
      try {
        // stoi throws when it finds no hex digit; the catch turns that into an error with the
        // content's path.
        return std::stoi(s.substr(i, 2), nullptr, 16) / 255.0f;
      } catch (...) {
        ctx.Fail("expected a colour \"#rrggbb\"");
      }
    };
    // "#ff8000" gives 1, 128/255 (about 0.5) and 0, with alpha 1 because there is no fourth pair.
    out = Color{byte(1), byte(3), byte(5), s.size() == 9 ? byte(7) : 1.0f};
    return;
  }
  auto f = detail::ReadFloats(v, 3, 4, ctx);
  // Array components are taken as they are, so values above 1 are kept.
  out = Color{f[0], f[1], f[2], f.size() == 4 ? f[3] : 1.0f};
}

}  // namespace engine
