/*
 * Resolves named settings to text and converts them on request. The Settings constructor reads
 * settings.json from the data folder through ParseSettings; Find then looks in the overrides, the
 * environment and the file, in that order, and the typed getters parse what it returns or use the
 * caller's fallback. Because the folder is looked up at construction, SetDataFolder has to run
 * before the service is created to affect which file is loaded.
 */
#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include <nlohmann/json.hpp>

#include "engine/core/log.h"
#include "engine/sdk/sdk.h"

namespace engine::sdk {

namespace fs = std::filesystem;

namespace {
std::string& DataFolderOverride() {
  static std::string dir;
  return dir;
}
}  // namespace

std::string DataFolder() {
  if (!DataFolderOverride().empty()) return DataFolderOverride();
  // An empty variable counts as unset; /data gives /data/torvane.
  if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg)
    return (fs::path(xdg) / "torvane").string();
  const char* home = std::getenv("HOME");
  return (fs::path(home && *home ? home : ".") / ".local/share/torvane").string();
}

void SetDataFolder(std::string dir) {
  DataFolderOverride() = std::move(dir);
}

std::map<std::string, std::string, std::less<>> ParseSettings(std::string_view text) {
  // The parser's own message quotes what it read, which may be a key: only the place is told.
  nlohmann::json j;
  try {
    j = nlohmann::json::parse(text);
  } catch (const nlohmann::json::parse_error& e) {
    throw std::runtime_error("it is not valid JSON (at byte " + std::to_string(e.byte) + ")");
  } catch (const nlohmann::json::exception&) {
    throw std::runtime_error("it holds a number beyond the range of a double");
  }
  if (!j.is_object()) throw std::runtime_error("the top level is not an object");
  std::map<std::string, std::string, std::less<>> out;
  // Strings are kept without their quotes and other values as JSON text, so true and "true" both
  // reach the getters as the same word.
  for (const auto& [k, v] : j.items()) out[k] = v.is_string() ? v.get<std::string>() : v.dump();
  return out;
}

Settings::Settings() {
  const std::string file = (fs::path(DataFolder()) / "settings.json").string();
  std::ifstream in(file);
  // A missing file is silent; an empty one fails to parse and is warned about.
  if (!in) return;
  std::stringstream text;
  text << in.rdbuf();
  try {
    file_ = ParseSettings(text.str());
  } catch (const std::runtime_error& e) {
    Log::Warning("settings file " + file + " was ignored: " + e.what());
  }
}

Settings& Settings::current() {
  return Runtime::Current().GetService<Settings>();
}

std::string Settings::EnvName(std::string_view name) {
  std::string env = "TORVANE_";
  // toupper is undefined for negative char values, hence the unsigned cast; "volume" gives
  // TORVANE_VOLUME.
  for (char c : name) env += static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return env;
}

std::optional<std::string> Settings::Find(std::string_view name) const {
  if (auto it = overrides_.find(name); it != overrides_.end()) return it->second;
  // A variable set to the empty string still counts as found and hides the file's value.
  if (const char* v = std::getenv(EnvName(name).c_str())) return std::string(v);
  if (auto it = file_.find(name); it != file_.end()) return it->second;
  return std::nullopt;
}

std::string Settings::GetString(std::string_view name, const std::string& fallback) const {
  return Find(name).value_or(fallback);
}

bool Settings::WarnOnce(std::string_view name, const std::string& text) const {
  // Keyed by name alone, so a second, different bad value of the same setting stays quiet.
  auto [it, fresh] = warned_.emplace(std::string(name), true);
  (void)it;
  if (fresh) Log::Warning(text);
  return fresh;
}

float Settings::GetFloat(std::string_view name, float fallback) const {
  const auto v = Find(name);
  if (!v) return fallback;
  std::istringstream in(*v);
  in.imbue(std::locale::classic());
  float f = 0;
  // Trailing space is allowed, other leftovers are not: "1.5 " passes and "2 s" falls back. eof()
  // is tested because ws may set failbit when the number already reached the end.
  if (in >> f && (in >> std::ws).eof()) return f;
  WarnOnce(name, "setting " + std::string(name) + " (" + EnvName(name) +
                     ") is not a number and was ignored");
  return fallback;
}

bool Settings::GetBool(std::string_view name, bool fallback) const {
  const auto v = Find(name);
  if (!v) return fallback;
  // Matching is case-sensitive, so "True" ends in the warning.
  if (*v == "true" || *v == "1" || *v == "yes" || *v == "on") return true;
  if (*v == "false" || *v == "0" || *v == "no" || *v == "off") return false;
  WarnOnce(name, "setting " + std::string(name) + " (" + EnvName(name) +
                     ") is not true or false and was ignored");
  return fallback;
}

void Settings::Override(std::string_view name, std::string value) {
  overrides_[std::string(name)] = std::move(value);
}

bool IsAttributionKeyForm(std::string_view key) {
  // Checks length and alphabet only; a lowercase letter fails.
  return key.size() == 32 && std::all_of(key.begin(), key.end(), [](char c) {
           return (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
         });
}

bool IsAdSdkKeyForm(std::string_view key) {
  return key.size() == 86 && std::all_of(key.begin(), key.end(), [](char c) {
           return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') ||
                  c == '-' || c == '_';
         });
}

}  // namespace engine::sdk
