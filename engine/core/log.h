#pragma once
// The engine log: three levels, an optional context object, and one switch for all output.

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

class Object;

enum class LogLevel { Info, Warning, Error, Exception };

struct LogEntry {
  LogLevel level;
  std::string message;
  const Object* context;  // may be null
};

class Log {
 public:
  static void Info(std::string_view msg, const Object* context = nullptr);
  static void Warning(std::string_view msg, const Object* context = nullptr);
  static void Error(std::string_view msg, const Object* context = nullptr);
  static void Exception(const std::exception& e, const Object* context = nullptr);
  static void Write(LogLevel level, std::string_view msg, const Object* context = nullptr);

  // The log output switch; when off nothing reaches any sink.
  static bool enabled();
  static void set_enabled(bool on);

  // Replaces where entries go (stderr by default); returns the previous sink. Tests capture here.
  using Sink = std::function<void(const LogEntry&)>;
  static Sink SetSink(Sink sink);
};

// Restores the previous sink when it goes out of scope; collects entries meanwhile.
class LogCapture {
 public:
  LogCapture();
  ~LogCapture();
  LogCapture(const LogCapture&) = delete;
  LogCapture& operator=(const LogCapture&) = delete;
  const std::vector<LogEntry>& entries() const { return entries_; }
  bool Contains(std::string_view text) const;
  void Clear() { entries_.clear(); }

 private:
  std::vector<LogEntry> entries_;
  Log::Sink previous_;
};

}  // namespace engine
