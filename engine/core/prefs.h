#pragma once
// Stored preferences: one JSON file under $XDG_DATA_HOME/torvane/ (or ~/.local/share/torvane/),
// rewritten atomically on every change so that nothing is lost on a crash. A file that cannot be
// read is renamed aside (prefs.json.unreadable) with one warning before anything writes over it.

#include <string>

namespace engine {

class Prefs {
 public:
  static int GetInt(const std::string& key, int fallback = 0);
  static float GetFloat(const std::string& key, float fallback = 0);
  static std::string GetString(const std::string& key, const std::string& fallback = "");
  static void SetInt(const std::string& key, int value);
  static void SetFloat(const std::string& key, float value);
  static void SetString(const std::string& key, const std::string& value);
  static bool HasKey(const std::string& key);
  static void DeleteKey(const std::string& key);
  static void DeleteAll();
  // Writes pending changes (every change is already written; kept for callers that expect it).
  static void Save();

  // The file in use; tests point it elsewhere. Reloads from the new file.
  static std::string FilePath();
  static void SetFilePath(const std::string& path);
  // Forgets what was read so that the next access reads the file again (a restart).
  static void Reload();
};

}  // namespace engine
