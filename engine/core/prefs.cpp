#include "engine/core/prefs.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include <nlohmann/json.hpp>

#include "engine/core/atomic_file.h"
#include "engine/core/log.h"

namespace engine {

namespace fs = std::filesystem;

namespace {

struct Store {
  std::string path;
  nlohmann::json data = nlohmann::json::object();
  bool loaded = false;
};

Store& S() {
  static Store s;
  return s;
}

std::string DefaultPath() {
  if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg)
    return (fs::path(xdg) / "torvane" / "prefs.json").string();
  const char* home = std::getenv("HOME");
  return (fs::path(home && *home ? home : ".") / ".local/share/torvane/prefs.json").string();
}

nlohmann::json& Data() {
  Store& s = S();
  if (s.loaded) return s.data;
  s.loaded = true;
  if (s.path.empty()) s.path = DefaultPath();
  s.data = nlohmann::json::object();
  std::ifstream in(s.path);
  if (!in) return s.data;
  try {
    nlohmann::json j = nlohmann::json::parse(in);
    if (!j.is_object()) throw std::runtime_error("the top level is not an object");
    s.data = std::move(j);
  } catch (const std::exception& e) {
    Log::Warning("preferences file " + s.path + " is corrupt and was read as empty: " + e.what());
  }
  return s.data;
}

void Flush() {
  Store& s = S();
  const std::string text = Data().dump(2) + "\n";
  std::error_code ec;
  if (const fs::path dir = fs::path(s.path).parent_path(); !dir.empty())
    fs::create_directories(dir, ec);
  WriteFileAtomically(s.path, text);
}

}  // namespace

int Prefs::GetInt(const std::string& key, int fallback) {
  auto& d = Data();
  auto it = d.find(key);
  return it != d.end() && it->is_number_integer() ? it->get<int>() : fallback;
}
float Prefs::GetFloat(const std::string& key, float fallback) {
  auto& d = Data();
  auto it = d.find(key);
  return it != d.end() && it->is_number() ? it->get<float>() : fallback;
}
std::string Prefs::GetString(const std::string& key, const std::string& fallback) {
  auto& d = Data();
  auto it = d.find(key);
  return it != d.end() && it->is_string() ? it->get<std::string>() : fallback;
}
void Prefs::SetInt(const std::string& key, int v) {
  Data()[key] = v;
  Flush();
}
void Prefs::SetFloat(const std::string& key, float v) {
  Data()[key] = v;
  Flush();
}
void Prefs::SetString(const std::string& key, const std::string& v) {
  Data()[key] = v;
  Flush();
}
bool Prefs::HasKey(const std::string& key) {
  return Data().contains(key);
}
void Prefs::DeleteKey(const std::string& key) {
  Data().erase(key);
  Flush();
}
void Prefs::DeleteAll() {
  Data() = nlohmann::json::object();
  Flush();
}
void Prefs::Save() {
  Flush();
}
std::string Prefs::FilePath() {
  Data();
  return S().path;
}
void Prefs::SetFilePath(const std::string& path) {
  S().path = path;
  S().loaded = false;
}
void Prefs::Reload() {
  S().loaded = false;
}

}  // namespace engine
