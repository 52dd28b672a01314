/*
 * Sends log entries to a single sink shared by the process, while the on/off switch belongs to the
 * current runtime's state. The level functions all go through Write, which drops the entry when
 * the switch is off. A LogCapture swaps itself in as the sink and puts the earlier one back when
 * it ends.
 */
#include "engine/core/log.h"

#include <cstdio>
#include <exception>

#include "engine/core/object.h"
#include "engine/core/runtime.h"

namespace engine {

namespace {
const char* LevelName(LogLevel l) {
  switch (l) {
    case LogLevel::Info:
      return "info";
    case LogLevel::Warning:
      return "warning";
    case LogLevel::Error:
      return "error";
    case LogLevel::Exception:
      return "exception";
  }
  return "?";
}

void StderrSink(const LogEntry& e) {
  if (e.context)
    std::fprintf(stderr, "[%s] %s (%s)\n", LevelName(e.level), e.message.c_str(),
                 e.context->name().c_str());
  else
    std::fprintf(stderr, "[%s] %s\n", LevelName(e.level), e.message.c_str());
}

Log::Sink g_sink = StderrSink;

// The switch is a setting of the runtime (Application::logEnabled); the sink stays the process's.
struct LogSwitch : Service {
  bool enabled = true;
};
}  // namespace

void Log::Write(LogLevel level, std::string_view msg, const Object* context) {
  if (!g_sink || !Runtime::State<LogSwitch>().enabled) return;
  g_sink(LogEntry{level, std::string(msg), context});
}
void Log::Info(std::string_view m, const Object* c) {
  Write(LogLevel::Info, m, c);
}
void Log::Warning(std::string_view m, const Object* c) {
  Write(LogLevel::Warning, m, c);
}
void Log::Error(std::string_view m, const Object* c) {
  Write(LogLevel::Error, m, c);
}
void Log::Exception(const std::exception& e, const Object* c) {
  Write(LogLevel::Exception, e.what(), c);
}
bool Log::enabled() {
  return Runtime::State<LogSwitch>().enabled;
}
void Log::set_enabled(bool on) {
  Runtime::State<LogSwitch>().enabled = on;
}
Log::Sink Log::SetSink(Sink sink) {
  Sink old = std::move(g_sink);
  // An empty sink selects stderr again, so there is always somewhere to write.
  g_sink = sink ? std::move(sink) : Sink(StderrSink);
  return old;
}

LogCapture::LogCapture() {
  // The sink holds this object's address, and entries collected here do not reach the previous
  // sink. Their context pointers are plain ones and may outlive the objects.
  previous_ = Log::SetSink([this](const LogEntry& e) { entries_.push_back(e); });
}
LogCapture::~LogCapture() {
  // Restores whatever was set at construction, so nested captures must end in reverse order.
  Log::SetSink(std::move(previous_));
}
bool LogCapture::Contains(std::string_view text) const {
  for (const auto& e : entries_)
    if (e.message.find(text) != std::string::npos) return true;
  return false;
}

}  // namespace engine
