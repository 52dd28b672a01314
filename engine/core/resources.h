#pragma once
// Built-in resources by path without extension under <content>/Resources/. A missing resource
// yields nothing and is never an error. Modules register a loader per resource type.

#include <functional>
#include <memory>
#include <string>
#include <typeindex>
#include <vector>

namespace engine {

// Text (and raw bytes) of a resource file: .txt, .json, .bytes, .csv.
struct TextAsset {
  std::string name;
  std::string text;
};

class Resources {
 public:
  template <class T>
  static std::shared_ptr<T> Load(const std::string& path) {
    return std::static_pointer_cast<T>(LoadErased(typeid(T), path));
  }
  // Every resource of the type directly in a folder, in name order.
  template <class T>
  static std::vector<std::shared_ptr<T>> LoadAll(const std::string& folder) {
    std::vector<std::shared_ptr<T>> out;
    for (auto& p : LoadAllErased(typeid(T), folder)) out.push_back(std::static_pointer_cast<T>(p));
    return out;
  }

  // A loader reads one file (full path with extension) or returns null.
  using Loader = std::function<std::shared_ptr<void>(const std::string& file)>;
  static void RegisterLoader(std::type_index type, std::vector<std::string> extensions,
                             Loader loader);
  template <class T>
  static void RegisterLoader(std::vector<std::string> extensions,
                             std::function<std::shared_ptr<T>(const std::string&)> loader) {
    RegisterLoader(typeid(T), std::move(extensions),
                   [loader](const std::string& f) -> std::shared_ptr<void> { return loader(f); });
  }
  // Forgets cached resources (content changed, or between tests).
  static void ClearCache();

 private:
  static std::shared_ptr<void> LoadErased(std::type_index type, const std::string& path);
  static std::vector<std::shared_ptr<void>> LoadAllErased(std::type_index type,
                                                          const std::string& folder);
};

}  // namespace engine
