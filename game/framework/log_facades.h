/*
 * Turns the values handed to a log call into text and passes the result to the engine log at info,
 * warning or error level. Arguments convert implicitly to orv_log::Text at the call, so the
 * facades need no overload for each value type. OrvDebug can add colour tags, OrvAdvancedDebugLog
 * passes the text on unchanged, and Debug and DebugLog are stamped out from one macro. A guard
 * macro and the functions it guards depend on the same flag, so the two must be changed together.
 */
#pragma once
// The four log facades over the engine log. Each operation exists only when its build flag is
// defined, and every call site goes through the flag's guard macro, so that without the flag the
// call and the evaluation of its arguments vanish at build time:
//
//   TORVANE_IF_DEBUG_ENGINE(Debug::Log(Describe(piece)));
//
// Flags: DEBUG_ENGINE (Debug, OrvDebug::Log, OrvDebug::LogError), ENGINE_DEBUG_LOG (DebugLog),
// DB_LOG (OrvDebug::DBLog), AD_LOG (OrvDebug::AdLog), ORV_DEBUG_LOG, ORV_DEBUG_LOG_WARNING,
// ORV_DEBUG_LOG_ERROR (the OrvAdvancedDebugLog levels), DEBUG_DB_LOG, DEBUG_Ad_LOG (its channels).

#include <initializer_list>
#include <sstream>
#include <string>
#include <type_traits>
#include <vector>

#include "engine/core/log.h"
#include "engine/core/object.h"

// An empty statement that still takes a semicolon, so a dropped call can be the body of an if that
// has an else.
#define TORVANE_LOG_DROPPED_ \
  do {                       \
  } while (0)
#ifdef DEBUG_ENGINE
// The commas inside the call's own parentheses do not split the macro argument, so
// OrvDebug::Log({a, b}) passes through whole.
#define TORVANE_IF_DEBUG_ENGINE(call) call
#else
#define TORVANE_IF_DEBUG_ENGINE(call) TORVANE_LOG_DROPPED_
#endif
#ifdef ENGINE_DEBUG_LOG
#define TORVANE_IF_ENGINE_DEBUG_LOG(call) call
#else
#define TORVANE_IF_ENGINE_DEBUG_LOG(call) TORVANE_LOG_DROPPED_
#endif
#ifdef DB_LOG
// The guard must be the one for the operation's own flag: OrvDebug::Log inside this macro would
// not compile in a build with DB_LOG but without DEBUG_ENGINE.
#define TORVANE_IF_DB_LOG(call) call
#else
#define TORVANE_IF_DB_LOG(call) TORVANE_LOG_DROPPED_
#endif
#ifdef AD_LOG
#define TORVANE_IF_AD_LOG(call) call
#else
#define TORVANE_IF_AD_LOG(call) TORVANE_LOG_DROPPED_
#endif
#ifdef ORV_DEBUG_LOG
#define TORVANE_IF_ORV_DEBUG_LOG(call) call
#else
#define TORVANE_IF_ORV_DEBUG_LOG(call) TORVANE_LOG_DROPPED_
#endif
#ifdef ORV_DEBUG_LOG_WARNING
#define TORVANE_IF_ORV_DEBUG_LOG_WARNING(call) call
#else
#define TORVANE_IF_ORV_DEBUG_LOG_WARNING(call) TORVANE_LOG_DROPPED_
#endif
#ifdef ORV_DEBUG_LOG_ERROR
#define TORVANE_IF_ORV_DEBUG_LOG_ERROR(call) call
#else
#define TORVANE_IF_ORV_DEBUG_LOG_ERROR(call) TORVANE_LOG_DROPPED_
#endif
#ifdef DEBUG_DB_LOG
// DEBUG_DB_LOG is separate from DB_LOG: this one opens OrvAdvancedDebugLog::DBLog, the other
// OrvDebug::DBLog.
#define TORVANE_IF_DEBUG_DB_LOG(call) call
#else
#define TORVANE_IF_DEBUG_DB_LOG(call) TORVANE_LOG_DROPPED_
#endif
#ifdef DEBUG_Ad_LOG
#define TORVANE_IF_DEBUG_Ad_LOG(call) call
#else
#define TORVANE_IF_DEBUG_Ad_LOG(call) TORVANE_LOG_DROPPED_
#endif

namespace orv_log {

// The text form of any value a facade is given; null pointers give empty text.
class Text {
 public:
  // Without this constructor a literal nullptr would fit both pointer constructors and be
  // ambiguous.
  Text(std::nullptr_t) {}
  // Building a std::string from a null pointer is undefined, hence the test.
  Text(const char* s) : text_(s ? s : "") {}
  Text(std::string s) : text_(std::move(s)) {}
  Text(std::string_view s) : text_(s) {}
  Text(const engine::Object* o) : text_(o ? o->name() : "") {}
  // Takes values that can be written to a stream, such as numbers. Pointers are shut out because
  // an exact match here would beat the conversion of a derived object's pointer to engine::Object
  // and print an address instead of a name.
  template <class T, class = std::enable_if_t<!std::is_pointer_v<T> &&
                                              !std::is_convertible_v<T, std::string>>>
  Text(const T& v) {
    std::ostringstream ss;
    // A stream writes a bool as 1 or 0 by default, so it is spelled out. Floating-point values get
    // the stream's default six significant digits: 3.14159265 becomes 3.14159.
    if constexpr (std::is_same_v<T, bool>)
      ss << (v ? "True" : "False");
    else
      ss << v;
    text_ = ss.str();
  }
  const std::string& str() const { return text_; }

 private:
  std::string text_;
};

// "{0} and {1}" with the arguments' text forms; an index without an argument stays as written.
std::string FormatIndexed(const std::string& format, const std::vector<Text>& args);

}  // namespace orv_log

namespace OrvDebug {

// The values run from 0 to 17 without gaps and index the name table in log_facades.cpp; a member
// added or moved here needs the same change there.
enum class Color {
  Black,
  Blue,
  Brown,
  Cyan,
  Darkblue,
  Green,
  Grey,
  Lightblue,
  Lime,
  Magenta,
  Maroon,
  Navy,
  Olive,
  Orange,
  Purple,
  Red,
  Teal,
  Yellow,
};

namespace detail {
// "<color=name>msg</color>" with the member name in lower case.
std::string ColorText(const std::string& msg, Color col);
// Separates the texts with a comma and a space. A null item still takes its place, so {1, nullptr,
// true} gives "1, , True".
std::string Join(std::initializer_list<orv_log::Text> args);
}  // namespace detail

#ifdef DEBUG_ENGINE
inline void Log(const orv_log::Text& msg, Color col) {
  engine::Log::Info(detail::ColorText(msg.str(), col));
}
inline void LogError(const orv_log::Text& msg) {
  engine::Log::Error(detail::ColorText(msg.str(), Color::Red));
}
// The arguments must be in braces, as in Log({score, name}), because two bare arguments are taken
// as a message and its colour. The joined text carries no colour tag.
inline void Log(std::initializer_list<orv_log::Text> args) {
  engine::Log::Info(detail::Join(args));
}
#endif
#ifdef DB_LOG
inline void DBLog(const orv_log::Text& msg) {
  engine::Log::Info(detail::ColorText(msg.str(), Color::Maroon));
}
#endif
#ifdef AD_LOG
// The prefix is added before colouring, so it takes the colour too.
inline void AdLog(const orv_log::Text& msg) {
  engine::Log::Info(detail::ColorText("[AdService] " + msg.str(), Color::Olive));
}
#endif

}  // namespace OrvDebug

namespace OrvAdvancedDebugLog {

#ifdef ORV_DEBUG_LOG
inline void Log(const orv_log::Text& Message) {
  engine::Log::Info(Message.str());
}
// Unlike Debug::Log, this overload hands the context on at info level.
inline void Log(const orv_log::Text& Message, const engine::Object* Context) {
  engine::Log::Info(Message.str(), Context);
}
#endif
#ifdef ORV_DEBUG_LOG_WARNING
inline void LogWarning(const orv_log::Text& Message) {
  engine::Log::Warning(Message.str());
}
inline void LogWarning(const orv_log::Text& Message, const engine::Object* context) {
  engine::Log::Warning(Message.str(), context);
}
#endif
#ifdef ORV_DEBUG_LOG_ERROR
inline void LogError(const orv_log::Text& Message) {
  engine::Log::Error(Message.str());
}
inline void LogError(const orv_log::Text& Message, const engine::Object* Context) {
  engine::Log::Error(Message.str(), Context);
}
#endif
#ifdef DEBUG_DB_LOG
inline void DBLog(const orv_log::Text& Message) {
  engine::Log::Info(Message.str());
}
#endif
#ifdef DEBUG_Ad_LOG
// Adds neither prefix nor colour, unlike OrvDebug::AdLog.
inline void AdLog(const orv_log::Text& Message) {
  engine::Log::Info(Message.str());
}
#endif

}  // namespace OrvAdvancedDebugLog

// Debug and DebugLog mirror the engine log's own operations.
#define TORVANE_PLAIN_LOG_FACADE_(WITH_FORMAT_LEVELS)                                   \
  inline void Log(const orv_log::Text& Message) {                                       \
    engine::Log::Info(Message.str());                                                   \
  }                                                                                     \
  /* the context is not passed on at info level */                                      \
  inline void Log(const orv_log::Text& Message, const engine::Object*) {                \
    engine::Log::Info(Message.str());                                                   \
  }                                                                                     \
  inline void LogError(const orv_log::Text& Message) {                                  \
    engine::Log::Error(Message.str());                                                  \
  }                                                                                     \
  inline void LogError(const orv_log::Text& Message, const engine::Object* Context) {   \
    engine::Log::Error(Message.str(), Context);                                         \
  }                                                                                     \
  inline void LogWarning(const orv_log::Text& Message) {                                \
    engine::Log::Warning(Message.str());                                                \
  }                                                                                     \
  inline void LogWarning(const orv_log::Text& Message, const engine::Object* Context) { \
    engine::Log::Warning(Message.str(), Context);                                       \
  }                                                                                     \
  inline void Assert(bool, const engine::Object*) {}                                    \
  inline void Assert(bool, const std::string&) {}                                       \
  template <class T>                                                                    \
  inline void Assert(bool, const T&) {}                                                 \
  inline void LogFormat(const std::string& format, std::vector<orv_log::Text> args) {   \
    engine::Log::Info(orv_log::FormatIndexed(format, args));                            \
  }                                                                                     \
  inline void LogFormat(const engine::Object* context, const std::string& format,       \
                        std::vector<orv_log::Text> args) {                              \
    engine::Log::Info(orv_log::FormatIndexed(format, args), context);                   \
  }                                                                                     \
  inline void LogException(const std::exception& e) {                                   \
    engine::Log::Exception(e);                                                          \
  }                                                                                     \
  WITH_FORMAT_LEVELS

// Passed to the facade macro as its argument, which places these functions in the namespace where
// it is expanded. The arguments are already text when formatting starts, and a format can repeat
// or reorder them: {1}{0}{1} with a and b gives bab.
#define TORVANE_FORMAT_LEVELS_                                                               \
  inline void LogWarningFormat(const std::string& format, std::vector<orv_log::Text> args) { \
    engine::Log::Warning(orv_log::FormatIndexed(format, args));                              \
  }                                                                                          \
  inline void LogErrorFormat(const std::string& format, std::vector<orv_log::Text> args) {   \
    engine::Log::Error(orv_log::FormatIndexed(format, args));                                \
  }

#ifdef DEBUG_ENGINE
namespace Debug {
// LogFormat takes its optional context first, while Log and the other levels take it last, and
// passes it on even at info level.
TORVANE_PLAIN_LOG_FACADE_(TORVANE_FORMAT_LEVELS_)
}  // namespace Debug
#endif
#ifdef ENGINE_DEBUG_LOG
namespace DebugLog {
// The empty argument leaves out LogWarningFormat and LogErrorFormat; the rest is the same as in
// Debug.
TORVANE_PLAIN_LOG_FACADE_()
}  // namespace DebugLog
#endif
