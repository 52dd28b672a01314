/*
 * Keeps preferences in one in-memory JSON object that is read from disk on first access and
 * written back whole after each change. Getters and setters go through Data(), which loads the
 * file once; setters and deletions then call Flush(). A file that cannot be opened or parsed is
 * moved aside and the object starts empty. Reload() and SetFilePath() only clear the loaded flag,
 * so the reading happens at the next access.
 */
#include "engine/core/prefs.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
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
  bool frozen = false;  // an unreadable file could not be kept aside: never write over it
};

Store& S() {
  static Store s;
  return s;
}

std::string DefaultPath() {
  // An XDG_DATA_HOME that is set but empty counts as unset.
  if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg)
    return (fs::path(xdg) / "torvane" / "prefs.json").string();
  const char* home = std::getenv("HOME");
  return (fs::path(home && *home ? home : ".") / ".local/share/torvane/prefs.json").string();
}

// A name beside the file that nothing uses yet: prefs.json.unreadable, .unreadable.2, ...
std::string AsideName(const std::string& path) {
  std::error_code ec;
  std::string name = path + ".unreadable";
  // exists() follows links and is false for a dangling one, so is_symlink() is needed to treat
  // that name as taken too.
  for (int n = 2; fs::exists(name, ec) || fs::is_symlink(name, ec); ++n)
    name = path + ".unreadable." + std::to_string(n);
  return name;
}

// An unreadable file is renamed aside before anything can write over it, so that its other
// values can still be recovered by hand; the game starts with no preferences.
void KeepAside(Store& s, const std::string& why) {
  const std::string aside = AsideName(s.path);
  std::error_code ec;
  fs::rename(s.path, aside, ec);
  if (ec) {
    s.frozen = true;
    Log::Warning("preferences file " + s.path + " is unreadable (" + why +
                 ") and cannot be kept aside (" + ec.message() +
                 "); preferences are not saved this run");
    return;
  }
  Log::Warning("preferences file " + s.path + " is unreadable (" + why + "); kept it as " + aside +
               " and started with no preferences");
}

nlohmann::json& Data() {
  Store& s = S();
  if (s.loaded) return s.data;
  // Set before reading, so a failed read is not repeated on every access; later calls get the
  // empty object until Reload() or SetFilePath().
  s.loaded = true;
  s.frozen = false;
  if (s.path.empty()) s.path = DefaultPath();
  s.data = nlohmann::json::object();
  std::error_code ec;
  if (!fs::exists(s.path, ec)) return s.data;
  std::ifstream in(s.path, std::ios::binary);
  if (!in) {
    KeepAside(s, std::strerror(errno));
    return s.data;
  }
  try {
    nlohmann::json j = nlohmann::json::parse(in);
    if (!j.is_object()) throw std::runtime_error("the top level is not an object");
    // Replaced only once parsing and the object check have passed; any failure leaves the empty
    // object in place.
    s.data = std::move(j);
  } catch (const std::exception& e) {
    KeepAside(s, e.what());
  }
  return s.data;
}

void Flush() {
  Store& s = S();
  // Data() must run before frozen is tested, since loading the file is what sets or clears that
  // flag.
  const std::string text = Data().dump(2) + "\n";
  if (s.frozen) return;
  std::error_code ec;
  if (const fs::path dir = fs::path(s.path).parent_path(); !dir.empty())
    fs::create_directories(dir, ec);
  WriteFileAtomically(s.path, text);
}

}  // namespace

int Prefs::GetInt(const std::string& key, int fallback) {
  auto& d = Data();
  auto it = d.find(key);
  // A stored 2.5 yields the fallback here, whereas GetFloat accepts a stored integer 2 as 2.0.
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
  // Going through Data() loads first; otherwise the next access would read the old file over the
  // emptied object.
  Data() = nlohmann::json::object();
  Flush();
}
void Prefs::Save() {
  Flush();
}
std::string Prefs::FilePath() {
  // Called for its side effect: it fills in the default path when none is set.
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
