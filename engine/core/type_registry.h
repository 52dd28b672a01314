#pragma once
// Types known by name to content files: components, data assets and plain records, each with its
// fields under the names the content uses. The same field table loads, saves and copies objects.

#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <typeindex>
#include <unordered_map>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/core/object.h"

namespace engine {

using Json = nlohmann::json;

// Bad content: the message names the file and the JSON path.
class ContentError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

class SceneObject;

// A data asset: shared, loaded once per path from content/Data (or made in code).
class Asset : public Object {
 public:
  // The content path it was loaded from ("Data/ParameterData"), empty for one made in code.
  const std::string& path() const { return path_; }
  void set_path(std::string p) { path_ = std::move(p); }

 private:
  std::string path_;
};

// Parses JSON text read from `name` (a file); malformed text, and a number beyond the range of a
// double, are one ContentError naming it and the line and column.
Json ParseJson(const std::string& text, const std::string& name);

struct ReadContext {
  std::string file;
  std::vector<std::string> path;  // JSON path segments, for errors
  // Objects and components of the file by their "id".
  std::unordered_map<long long, Object*> ids;
  // Work that needs every id known (references); run after the whole file is read.
  std::vector<std::function<void()>> fixups;
  // Loading of what references point at; provided by the content loader.
  std::function<SceneObject*(const std::string&)> load_template;
  std::function<Asset*(const std::string&)> load_asset;
  // The object whose fields are being read ("Object.Type"), for missing-reference messages.
  std::string owner;
  // The roots of the scene file being read (empty for templates and assets), for checks that look
  // at more than their own object.
  std::vector<const SceneObject*> roots;
  // Checks of the objects read, run once every reference is resolved (see TypeInfo::check).
  struct PendingCheck {
    const Object* object;
    std::function<void(const Object&, ReadContext&)> check;
    std::vector<std::string> path;
  };
  std::vector<PendingCheck> checks;
  // Index in path of the field being read; what follows are list indices and record fields.
  size_t field_depth = 0;
  // "Owner.field", "Owner.list[3]" or "Owner.records[0].field": where a reference was read.
  std::string FieldOrigin() const;

  std::string PathString() const;
  [[noreturn]] void Fail(const std::string& what) const;

  struct Scope {
    Scope(ReadContext& c, std::string seg) : ctx(c) { ctx.path.push_back(std::move(seg)); }
    ~Scope() { ctx.path.pop_back(); }
    ReadContext& ctx;
  };
};

struct WriteContext {
  // How a referenced object is written: {"ref": id}, {"template": path} or {"asset": path}.
  std::function<Json(const Object*)> reference;
};

struct CloneContext {
  // Original → copy, for every object and component of the tree being copied.
  std::unordered_map<const Object*, Object*> map;
  Object* Remap(Object* o) const {
    auto it = map.find(o);
    return it == map.end() ? o : it->second;
  }
};

struct FieldInfo {
  std::string name;
  std::function<void(void* obj, const Json& value, ReadContext& ctx)> read;
  std::function<Json(const void* obj, WriteContext& ctx)> write;
  std::function<void(const void* src, void* dst, CloneContext& ctx)> copy;
  // For a list: the most elements content may give it (0 for no bound), refused before any is read.
  size_t max_items = 0;
  // Refuses a value over max_items, through ctx.Fail.
  void CheckSize(const Json& value, const ReadContext& ctx) const;
};

enum class TypeKind { Component, Asset, Record };

struct TypeInfo {
  std::string name;
  std::type_index type = typeid(void);
  TypeKind kind = TypeKind::Record;
  std::function<std::unique_ptr<Object>()> create;  // components and assets
  std::vector<FieldInfo> own_fields;
  std::type_index base = typeid(void);  // a registered base whose fields come first
  // Content rules beyond each field's own: run on a loaded component or asset once the whole file
  // is read, with ctx.path at the object; fails through ctx.Fail.
  std::function<void(const Object& obj, ReadContext& ctx)> check;

  // Base fields first, then this type's.
  std::vector<const FieldInfo*> Fields() const;
  const FieldInfo* FindField(const std::string& name) const;
};

class TypeRegistry {
 public:
  static TypeRegistry& Get();
  TypeInfo& Add(TypeInfo info);
  const TypeInfo* Find(const std::string& name) const;
  const TypeInfo* Find(std::type_index t) const;
  // The registered type of a live object (its most derived registered class).
  const TypeInfo* Of(const Object& o) const { return Find(typeid(o)); }
  std::vector<std::string> Names() const;

 private:
  std::unordered_map<std::string, std::unique_ptr<TypeInfo>> by_name_;
  std::unordered_map<std::type_index, TypeInfo*> by_type_;
};

// Enumerations read and written by member name (numbers are accepted too).
struct EnumInfo {
  std::vector<std::pair<std::string, long long>> members;
};
class EnumRegistry {
 public:
  static void Add(std::type_index t, EnumInfo info);
  static const EnumInfo* Find(std::type_index t);
};

}  // namespace engine
