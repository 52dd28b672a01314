/*
 * Finds resources by type and extensionless path, turning files under the content folder into
 * shared objects. Loaders are kept per type for the whole process, while loaded objects are cached
 * in the current runtime's state. LoadAllErased() lists a folder and passes each match to
 * LoadErased(), so both routes share one cache.
 */
#include "engine/core/resources.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>

#include "engine/core/runtime.h"

namespace engine {

namespace fs = std::filesystem;

namespace {

struct LoaderEntry {
  std::vector<std::string> extensions;
  Resources::Loader load;
};

std::map<std::type_index, LoaderEntry>& Loaders() {
  // Built on first use, so the text loader is in place before any registration or lookup.
  static std::map<std::type_index, LoaderEntry> m = [] {
    std::map<std::type_index, LoaderEntry> init;
    init[typeid(TextAsset)] = LoaderEntry{
        {".txt", ".json", ".bytes", ".csv"}, [](const std::string& file) -> std::shared_ptr<void> {
          std::ifstream in(file, std::ios::binary);
          if (!in) return nullptr;
          std::ostringstream ss;
          ss << in.rdbuf();
          return std::make_shared<TextAsset>(TextAsset{fs::path(file).stem().string(), ss.str()});
        }};
    return init;
  }();
  return m;
}

struct ResourceCache : Service {
  // The type is part of the key, so one path loaded as two types gives two separate entries.
  std::map<std::pair<std::type_index, std::string>, std::shared_ptr<void>> loaded;
};

std::map<std::pair<std::type_index, std::string>, std::shared_ptr<void>>& Cache() {
  return Runtime::State<ResourceCache>().loaded;
}

fs::path Root() {
  return fs::path(Application::contentPath()) / "Resources";
}

}  // namespace

void Resources::RegisterLoader(std::type_index type, std::vector<std::string> extensions,
                               Loader loader) {
  // Replaces the type's whole entry, extensions included; objects already cached stay until
  // ClearCache().
  Loaders()[type] = LoaderEntry{std::move(extensions), std::move(loader)};
}

void Resources::ClearCache() {
  Cache().clear();
}

std::shared_ptr<void> Resources::LoadErased(std::type_index type, const std::string& path) {
  auto key = std::make_pair(type, path);
  if (auto it = Cache().find(key); it != Cache().end()) return it->second;
  auto l = Loaders().find(type);
  // Any ".." is refused, even inside a name such as "a..b".
  if (l == Loaders().end() || path.empty() || path.find("..") != std::string::npos) return nullptr;
  std::shared_ptr<void> found;
  // Registration order decides: for "notes", notes.txt is tried before notes.json, and a loader
  // returning null lets the next extension have its turn.
  for (const auto& ext : l->second.extensions) {
    const fs::path file = Root() / (path + ext);
    std::error_code ec;
    if (fs::is_regular_file(file, ec)) {
      found = l->second.load(file.string());
      if (found) break;
    }
  }
  // Misses are not cached, so a file added later is found by the next call.
  if (found) Cache()[key] = found;
  return found;
}

std::vector<std::shared_ptr<void>> Resources::LoadAllErased(std::type_index type,
                                                            const std::string& folder) {
  std::vector<std::shared_ptr<void>> out;
  auto l = Loaders().find(type);
  if (l == Loaders().end() || folder.find("..") != std::string::npos) return out;
  std::error_code ec;
  const fs::path dir = Root() / folder;
  if (!fs::is_directory(dir, ec)) return out;
  std::vector<fs::path> files;
  for (const auto& e : fs::directory_iterator(dir, ec))
    if (e.is_regular_file() &&
        std::find(l->second.extensions.begin(), l->second.extensions.end(),
                  e.path().extension().string()) != l->second.extensions.end())
      files.push_back(e.path());
  // Directory iteration has no specified order; sorting makes the result repeatable.
  std::sort(files.begin(), files.end());
  for (const auto& f : files) {
    // Folder "levels" and file one.txt give "levels/one", the same key a direct load uses.
    const std::string rel = (fs::path(folder) / f.stem()).generic_string();
    if (auto p = LoadErased(type, rel)) out.push_back(p);
  }
  return out;
}

}  // namespace engine
