// Content files into scenes and back. In order below:
//   reading nodes                    ids, components, transforms, template overrides, ReadNode,
//                                    reference fix-ups
//   scenes                           ContentFile, ReadJsonFile, BuildScene, the scene resolver
//   templates and assets             LoadTemplate, ReadAssetFields, LoadAsset
//   writing                          WriteScene (the authoring tool's output)

#include "engine/content/content.h"

#include <filesystem>
#include <fstream>
#include <set>
#include <unordered_map>

namespace engine::content {

namespace fs = std::filesystem;

namespace {

// Templates and assets of the running runtime.
struct Store : Service {
  // The map owns each template through a pointer, so references handed out by LoadTemplate stay
  // valid when later loads make the map grow.
  std::unordered_map<std::string, std::unique_ptr<SceneObject>> templates;
  std::unordered_map<std::string, std::unique_ptr<Asset>> assets;
  std::set<std::string> loading;  // cycle guard
  bool checks = true;
};

// Refuses ".." anywhere in the path, even inside a name such as "a..b". With a context the error
// also carries the place in the JSON; LoadOnce passes null because it has no such place to give.
void CheckContentPath(const std::string& path, ReadContext* ctx) {
  if (path.empty() || path.find("..") != std::string::npos || path.front() == '/') {
    const std::string msg = "content path \"" + path + "\" must be relative, without \"..\"";
    if (ctx) ctx->Fail(msg);
    throw ContentError(msg);
  }
}

// Both loaders hold ctx by reference and are stored inside it, so ctx must stay where it is for as
// long as they may be called. A copy of it would still report errors to the original.
void Bind(ReadContext& ctx) {
  ctx.load_template = [&ctx](const std::string& p) -> SceneObject* {
    CheckContentPath(p, &ctx);
    return &LoadTemplate(p);
  };
  ctx.load_asset = [&ctx](const std::string& p) -> Asset* {
    CheckContentPath(p, &ctx);
    return &LoadAsset(p);
  };
}

// Nodes and components share one id space per context, so a node and a component of the same file
// cannot both be 3. An object without an id is simply not registered.
void RegisterId(const Json& j, Object* o, ReadContext& ctx) {
  auto it = j.find("id");
  if (it == j.end()) return;
  ReadContext::Scope s(ctx, "id");
  if (!it->is_number_integer()) ctx.Fail("an id must be an integer");
  const long long id = detail::ReadInteger(*it, std::numeric_limits<long long>::min(),
                                           std::numeric_limits<long long>::max(), ctx);
  if (!ctx.ids.emplace(id, o).second) ctx.Fail("duplicate id " + std::to_string(id));
}

// Fields that the JSON does not mention keep the value the object already has, which is what lets
// a template override change a single field. The skip set names the keys that the caller handles
// itself; any other key must be a field of the type.
void ReadFields(const TypeInfo& info, Object& obj, const Json& j, ReadContext& ctx,
                const std::set<std::string>& skip) {
  for (const auto& [key, value] : j.items()) {
    if (skip.count(key)) continue;
    ReadContext::Scope s(ctx, key);
    const FieldInfo* f = info.FindField(key);
    if (!f) ctx.Fail("unknown field \"" + key + "\" of " + info.name);
    f->CheckSize(value, ctx);
    const size_t saved = ctx.field_depth;
    // While the field is read, field_depth holds the index of the last path entry; the earlier
    // value is put back afterwards.
    ctx.field_depth = ctx.path.size() - 1;
    f->read(&obj, value, ctx);
    ctx.field_depth = saved;
  }
}

void ReadComponent(SceneObject& node, const Json& j, ReadContext& ctx) {
  if (!j.is_object()) ctx.Fail("a component must be an object");
  auto t = j.find("type");
  if (t == j.end() || !t->is_string()) ctx.Fail("a component needs a \"type\"");
  const std::string type = t->get<std::string>();
  const TypeInfo* info = TypeRegistry::Get().Find(type);
  if (!info) {
    ReadContext::Scope s(ctx, "type");
    ctx.Fail("unknown type \"" + type + "\"");
  }
  if (info->kind != TypeKind::Component || !info->create) {
    ReadContext::Scope s(ctx, "type");
    ctx.Fail("\"" + type + "\" is not a component type");
  }
  // The cast relies on the kind test above, which has refused every type not registered as a
  // component.
  auto* c = static_cast<Component*>(info->create().release());
  Component& added = node.AddComponent(std::unique_ptr<Component>(c));
  if (auto e = j.find("enabled"); e != j.end()) {
    ReadContext::Scope s(ctx, "enabled");
    auto* b = dynamic_cast<Behaviour*>(&added);
    if (!b || !e->is_boolean()) ctx.Fail("\"enabled\" must be a boolean on a behaviour");
    b->set_enabled(e->get<bool>());
  }
  RegisterId(j, &added, ctx);
  const std::string saved = ctx.owner;
  ctx.owner = node.name() + "." + type;
  ReadFields(*info, added, j, ctx, {"type", "id", "enabled"});
  ctx.owner = saved;
  // The check is only queued here, since references in the fields may still wait for objects
  // further down the file. The path is stored with it so that a late failure still names this
  // component.
  if (info->check) ctx.checks.push_back({&added, info->check, ctx.path});
}

// A key that is absent leaves that part alone, so a node made from a template keeps the template's
// rotation when only "position" is given.
void ReadTransform(Transform& t, const Json& j, ReadContext& ctx) {
  if (!j.is_object()) ctx.Fail("\"transform\" must be an object");
  for (const auto& [key, value] : j.items()) {
    ReadContext::Scope s(ctx, key);
    if (key == "position") {
      Vector3 v;
      Codec<Vector3>::Read(value, v, ctx);
      t.set_localPosition(v);
    } else if (key == "rotation") {
      Quaternion q;
      Codec<Quaternion>::Read(value, q, ctx);
      t.set_localRotation(q);
    } else if (key == "scale") {
      Vector3 v;
      Codec<Vector3>::Read(value, v, ctx);
      t.set_localScale(v);
    } else {
      ctx.Fail("unknown transform key \"" + key + "\"");
    }
  }
}

// "Type" or "Child/Path:Type" names a component of a template instance.
Component* FindForOverride(SceneObject& root, const std::string& key, const TypeInfo*& info) {
  // Splits at the last colon: "Head:MeshRenderer" looks for the child "Head" and the type
  // "MeshRenderer", while a key without a colon means a component of the root itself.
  const size_t colon = key.rfind(':');
  SceneObject* target = &root;
  std::string type = key;
  if (colon != std::string::npos) {
    Transform* t = root.transform().Find(key.substr(0, colon));
    if (!t) return nullptr;
    target = &t->gameObject();
    type = key.substr(colon + 1);
  }
  info = TypeRegistry::Get().Find(type);
  if (!info) return nullptr;
  // A component matches by its registry entry or by its exact C++ type. If the object has two of
  // the type, the first in component order is returned.
  for (const auto& c : target->components())
    if (const TypeInfo* ci = TypeRegistry::Get().Of(*c);
        ci && (ci == info || std::type_index(typeid(*c)) == info->type))
      return c.get();
  return nullptr;
}

// Objects nested deeper than any scene needs are refused before the recursive readers (and every
// walk of the tree after them) run out of stack.
constexpr int kMaxNodeDepth = 100;

// The order of steps decides what overrides what. The template's clone comes first, then the
// simple keys, the transform and new components, and only then "set", which can therefore reach
// the components just added. Entries of "children" are attached last, so "set" can reach children
// that came with the template but not those listed in the same node.
std::unique_ptr<SceneObject> ReadNode(const Json& j, ReadContext& ctx, int depth = 1) {
  if (!j.is_object()) ctx.Fail("an object node must be a JSON object");
  if (depth > kMaxNodeDepth)
    ctx.Fail("objects nested deeper than " + std::to_string(kMaxNodeDepth) + " levels");
  std::unique_ptr<SceneObject> node;
  if (auto t = j.find("template"); t != j.end()) {
    ReadContext::Scope s(ctx, "template");
    if (!t->is_string()) ctx.Fail("\"template\" must be a content path");
    CheckContentPath(t->get<std::string>(), &ctx);
    // The cached template is shared by each node that names it, so the node gets a clone, and the
    // keys read below never alter the template.
    node = CloneDetached(LoadTemplate(t->get<std::string>()));
  } else {
    node = std::make_unique<SceneObject>("GameObject");
  }
  // Includes the keys that are handled after the loop, since the loop refuses whatever is not
  // listed here.
  static const std::set<std::string> known = {"name",     "tag",       "layer",      "active",
                                              "id",       "transform", "components", "children",
                                              "template", "set"};
  for (const auto& [key, value] : j.items()) {
    ReadContext::Scope s(ctx, key);
    if (!known.count(key)) ctx.Fail("unknown node key \"" + key + "\"");
    if (key == "name") {
      std::string n;
      Codec<std::string>::Read(value, n, ctx);
      node->set_name(n);
      // Components hold a name of their own, so those already on the node, such as a template's,
      // have to be renamed along with it.
      for (const auto& c : node->components()) c->set_name(n);
    } else if (key == "tag") {
      std::string tag;
      Codec<std::string>::Read(value, tag, ctx);
      node->set_tag(tag);
    } else if (key == "layer") {
      int l = 0;
      Codec<int>::Read(value, l, ctx);
      if (l < 0 || l > 31) ctx.Fail("a layer is a number from 0 to 31");
      node->set_layer(l);
    } else if (key == "active") {
      bool a = true;
      Codec<bool>::Read(value, a, ctx);
      node->SetActive(a);
    }
  }
  RegisterId(j, node.get(), ctx);
  if (auto t = j.find("transform"); t != j.end()) {
    ReadContext::Scope s(ctx, "transform");
    ReadTransform(node->transform(), *t, ctx);
  }
  if (auto c = j.find("components"); c != j.end()) {
    ReadContext::Scope s(ctx, "components");
    if (!c->is_array()) ctx.Fail("\"components\" must be an array");
    for (size_t i = 0; i < c->size(); ++i) {
      ReadContext::Scope si(ctx, std::to_string(i));
      ReadComponent(*node, (*c)[i], ctx);
    }
  }
  if (auto set = j.find("set"); set != j.end()) {
    ReadContext::Scope s(ctx, "set");
    if (!set->is_object()) ctx.Fail("\"set\" must be an object");
    for (const auto& [key, fields] : set->items()) {
      ReadContext::Scope sk(ctx, key);
      const TypeInfo* info = nullptr;
      Component* c = FindForOverride(*node, key, info);
      if (!c) ctx.Fail("no component \"" + key + "\" in this node");
      if (!fields.is_object()) ctx.Fail("expected an object of fields");
      const std::string saved = ctx.owner;
      ctx.owner = c->gameObject().name() + "." + info->name;
      // Fields come from the component's own registry entry, which may differ from the one the key
      // named because FindForOverride also matches by C++ type. The skip set is empty, so "type",
      // "id" and "enabled" get no special treatment here and must be fields of the type to be
      // accepted.
      ReadFields(*TypeRegistry::Get().Of(*c), *c, fields, ctx, {});
      ctx.owner = saved;
    }
  }
  if (auto ch = j.find("children"); ch != j.end()) {
    ReadContext::Scope s(ctx, "children");
    if (!ch->is_array()) ctx.Fail("\"children\" must be an array");
    for (size_t i = 0; i < ch->size(); ++i) {
      ReadContext::Scope si(ctx, std::to_string(i));
      // Roots count as depth 1, so a node at level 100 is read and one at level 101 is refused.
      node->AddChild(ReadNode((*ch)[i], ctx, depth + 1));
    }
  }
  return node;
}

Store& TheStore();

// Call this once the whole tree or asset has been read. Fix-ups run first because they may need
// ids registered anywhere in the file, and checks come second so that they see the references
// filled in.
void RunFixups(ReadContext& ctx) {
  for (auto& f : ctx.fixups) f();
  ctx.fixups.clear();
  std::vector<ReadContext::PendingCheck> checks;
  // The queue is emptied before the switch is looked at, so nothing stays pending when checks are
  // off.
  checks.swap(ctx.checks);
  // Without a current runtime there is no store to ask, and the checks run.
  if (Runtime::HasCurrent() && !TheStore().checks) return;
  for (auto& c : checks) {
    // Restores the place where the object was read, so that a failing check reports it instead of
    // the end of the file.
    ctx.path = c.path;
    c.check(*c.object, ctx);
  }
  ctx.path.clear();
}

Store& TheStore() {
  return Runtime::Current().GetService<Store>();
}

}  // namespace

std::string ContentFile(const std::string& path) {
  return (fs::path(Application::contentPath()) / (path + ".json")).string();
}

// The switch is read when a load reaches RunFixups, so it has to be set before the load. Templates
// and assets already cached are not checked again when it is turned back on.
void SetChecks(bool on) {
  TheStore().checks = on;
}

Json ReadJsonFile(const std::string& file) {
  std::ifstream in(file, std::ios::binary);
  if (!in) throw ContentError(file + ": cannot be opened (missing file?)");
  const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  return ParseJson(text, file);
}

// The roots stay in a local vector until fix-ups and checks have passed. An exception before then
// destroys them and leaves the scene as it was.
void BuildScene(Scene& scene, const std::string& file) {
  const Json j = ReadJsonFile(file);
  ReadContext ctx;
  ctx.file = file;
  Bind(ctx);
  if (!j.is_object()) ctx.Fail("a scene file is an object with \"objects\"");
  auto objs = j.find("objects");
  if (objs == j.end() || !objs->is_array()) ctx.Fail("a scene file needs an \"objects\" array");
  std::vector<std::unique_ptr<SceneObject>> roots;
  {
    ReadContext::Scope s(ctx, "objects");
    for (size_t i = 0; i < objs->size(); ++i) {
      ReadContext::Scope si(ctx, std::to_string(i));
      roots.push_back(ReadNode((*objs)[i], ctx));
    }
  }
  // These raw pointers remain good when the roots move into the scene, because only the owning
  // pointers move, not the objects.
  for (const auto& r : roots) ctx.roots.push_back(r.get());
  RunFixups(ctx);
  for (auto& r : roots) scene.AddRoot(std::move(r));
}

std::string ScenePath(const std::string& name) {
  return (fs::path(Application::contentPath()) / "Scenes" / (name + ".json")).string();
}

// A name with a slash or "..", or one without a file, resolves to a null builder and not to an
// exception. The JSON is read only when the builder runs, so a malformed scene file still resolves
// and fails at that point.
void InstallSceneResolver() {
  SceneManager::SetResolver([](const std::string& name) -> SceneBuilder {
    if (name.empty() || name.find('/') != std::string::npos || name.find("..") != std::string::npos)
      return nullptr;
    const std::string file = ScenePath(name);
    std::error_code ec;
    // The error_code overload makes a failed file query count as "no such scene" where the other
    // overload would throw.
    if (!fs::is_regular_file(file, ec)) return nullptr;
    return [file](Scene& s) { BuildScene(s, file); };
  });
}

namespace {

// Loads a file into a per-runtime cache once; a file that (indirectly) loads itself is an error.
template <class T, class Build>
T& LoadOnce(std::unordered_map<std::string, std::unique_ptr<T>>& cache, const std::string& path,
            const char* cycle_error, Build build) {
  // The lookup can come before the path check because only paths that passed it are ever stored.
  if (auto it = cache.find(path); it != cache.end()) return *it->second;
  CheckContentPath(path, nullptr);
  Store& st = TheStore();
  const std::string file = ContentFile(path);
  // If A includes B and B includes A, the second request for A finds it in the loading set but not
  // yet in the cache, and stops here before the recursion can go on without end. Templates and
  // assets share this set, keyed by file.
  if (st.loading.count(file)) throw ContentError(file + ": " + cycle_error);
  st.loading.insert(file);
  // Clears the mark on return and on exception alike, so a file that failed can be tried again
  // without being taken for a cycle.
  struct Done {
    Store& s;
    std::string f;
    ~Done() { s.loading.erase(f); }
  } done{st, file};
  std::unique_ptr<T> made = build(file, ReadJsonFile(file));
  // Taken before the move, which leaves made empty. The entry is stored only after a successful
  // build, so a failed load is never cached.
  T& ref = *made;
  cache[path] = std::move(made);
  return ref;
}

}  // namespace

// Each template file gets a context of its own, so its ids cannot clash with those of the scene
// that uses it. Fix-ups run before the tree is cached, so clones are made from a tree whose
// references are already filled in.
SceneObject& LoadTemplate(const std::string& path) {
  return LoadOnce(TheStore().templates, path, "template includes itself",
                  [](const std::string& file, const Json& j) {
                    ReadContext ctx;
                    ctx.file = file;
                    Bind(ctx);
                    auto root = ReadNode(j, ctx);
                    RunFixups(ctx);
                    return root;
                  });
}

// Changes the given object directly: if a field fails to read, those read before it keep their new
// values. LoadAsset avoids exposing such an object by passing one that is not cached yet.
void ReadAssetFields(Asset& asset, const Json& j, const std::string& file) {
  ReadContext ctx;
  ctx.file = file;
  Bind(ctx);
  const TypeInfo* info = TypeRegistry::Get().Of(asset);
  if (!info) ctx.Fail("asset type is not registered");
  ctx.owner = info->name;
  ReadFields(*info, asset, j, ctx, {"type"});
  // The empty path makes a failed check point at the asset as a whole.
  if (info->check) ctx.checks.push_back({&asset, info->check, {}});
  RunFixups(ctx);
}

Asset& LoadAsset(const std::string& path) {
  return LoadOnce(TheStore().assets, path, "asset refers to itself",
                  [&path](const std::string& file, const Json& j) {
                    // This context serves only the errors about the asset's type; ReadAssetFields
                    // sets up its own for the fields.
                    ReadContext ctx;
                    ctx.file = file;
                    if (!j.is_object()) ctx.Fail("a data asset is an object with a \"type\"");
                    auto t = j.find("type");
                    if (t == j.end() || !t->is_string()) ctx.Fail("a data asset needs a \"type\"");
                    const TypeInfo* info = TypeRegistry::Get().Find(t->get<std::string>());
                    if (!info || info->kind != TypeKind::Asset || !info->create) {
                      ReadContext::Scope s(ctx, "type");
                      ctx.Fail("unknown asset type \"" + t->get<std::string>() + "\"");
                    }
                    std::unique_ptr<Asset> asset(static_cast<Asset*>(info->create().release()));
                    // The name is the last part of the path: "Data/ParameterData" gives
                    // "ParameterData".
                    asset->set_name(fs::path(path).filename().string());
                    asset->set_path(path);
                    ReadAssetFields(*asset, j, file);
                    return asset;
                  });
}

namespace {

// Hands out ids from 1 in the order objects are first asked for, whether as a node, a component or
// the target of a reference. A reference may thus number an object before its node is written, and
// the node then gets the same id. Ids from the file that was loaded are not kept.
struct Writer {
  std::unordered_map<const Object*, long long> ids;
  long long next = 1;
  long long IdOf(const Object* o) {
    auto [it, added] = ids.emplace(o, next);
    if (added) ++next;
    return it->second;
  }
};

// Leaves out a tag, layer, active flag or enabled flag that has its default value, since ReadNode
// ends up with the same state without them. An id is written for each node and component,
// referenced or not.
Json WriteNode(const SceneObject& o, Writer& w, WriteContext& wc,
               std::set<const Object*>& in_scene) {
  Json n = Json::object();
  n["name"] = o.name();
  if (o.tag() != "Untagged") n["tag"] = o.tag();
  if (o.layer() != 0) n["layer"] = o.layer();
  if (!o.activeSelf()) n["active"] = false;
  n["id"] = w.IdOf(&o);
  const Transform& t = o.transform();
  n["transform"] = {{"position", Codec<Vector3>::Write(t.localPosition(), wc)},
                    {"rotation", Codec<Quaternion>::Write(t.localRotation(), wc)},
                    {"scale", Codec<Vector3>::Write(t.localScale(), wc)}};
  Json comps = Json::array();
  // Starts at 1 because the first component is the transform, already written under its own key.
  for (size_t i = 1; i < o.components().size(); ++i) {
    const Component& c = *o.components()[i];
    const TypeInfo* info = TypeRegistry::Get().Of(c);
    // A component whose type is not registered is left out, as the reader could not create it from
    // a type name.
    if (!info) continue;
    Json cj = Json::object();
    cj["type"] = info->name;
    cj["id"] = w.IdOf(&c);
    if (auto* b = dynamic_cast<const Behaviour*>(&c); b && !b->enabled()) cj["enabled"] = false;
    for (const FieldInfo* f : info->Fields()) cj[f->name] = f->write(&c, wc);
    comps.push_back(std::move(cj));
  }
  if (!comps.empty()) n["components"] = std::move(comps);
  Json children = Json::array();
  for (const auto& ch : o.children()) children.push_back(WriteNode(*ch, w, wc, in_scene));
  if (!children.empty()) n["children"] = std::move(children);
  return n;
}

// Has to cover all roots before the first node is written, or a reference to an object in a later
// root would be taken for one that leaves the scene.
void Collect(const SceneObject& o, std::set<const Object*>& in_scene) {
  in_scene.insert(&o);
  for (const auto& c : o.components()) in_scene.insert(c.get());
  for (const auto& ch : o.children()) Collect(*ch, in_scene);
}

}  // namespace

Json WriteScene(const Scene& scene) {
  Writer w;
  std::set<const Object*> in_scene;
  for (const auto& r : scene.roots()) Collect(*r, in_scene);
  // Reverse lookups for references that leave the scene.
  std::unordered_map<const Object*, std::string> templates, assets;
  // Without a runtime both maps stay empty, and references that leave the scene are written as
  // null.
  if (Runtime::HasCurrent()) {
    Store& st = TheStore();
    // A reference to a template's root object or to a component on that root is written as the
    // template's path.
    for (const auto& [path, root] : st.templates) {
      templates[root.get()] = path;
      for (const auto& c : root->components()) templates[c.get()] = path;
    }
    for (const auto& [path, a] : st.assets) assets[a.get()] = path;
  }
  WriteContext wc;
  // Looks in the scene first, then among templates, then among assets. A null pointer is in none
  // of them and comes out as JSON null, as does an object that is not found.
  wc.reference = [&](const Object* o) -> Json {
    if (in_scene.count(o)) {
      // A component is addressed by its own id; a transform by its object's.
      if (auto* t = dynamic_cast<const Transform*>(o)) return {{"ref", w.IdOf(&t->gameObject())}};
      return {{"ref", w.IdOf(o)}};
    }
    if (auto it = templates.find(o); it != templates.end()) return {{"template", it->second}};
    if (auto it = assets.find(o); it != assets.end()) return {{"asset", it->second}};
    return nullptr;
  };
  Json objs = Json::array();
  for (const auto& r : scene.roots()) objs.push_back(WriteNode(*r, w, wc, in_scene));
  return Json{{"objects", std::move(objs)}};
}

}  // namespace engine::content
