// The log facades with every build flag defined in this file.

#define DEBUG_ENGINE
#define ENGINE_DEBUG_LOG
#define DB_LOG
#define AD_LOG
#define ORV_DEBUG_LOG
#define ORV_DEBUG_LOG_WARNING
#define ORV_DEBUG_LOG_ERROR
#define DEBUG_DB_LOG
#define DEBUG_Ad_LOG

#include <gtest/gtest.h>

#include "engine/core/runtime.h"
#include "engine/core/scene_object.h"
#include "game/framework/log_facades.h"

using engine::LogCapture;
using engine::LogLevel;

namespace {

// Calls the log facades with their flags defined and reads back the level, text and context that
// reach a LogCapture. The flags stand above the include so that the preprocessor already knows
// them when it reads the header. Each test opens its capture before its first log call, so the
// entry indexes follow the order of calls in that test. The first test goes through the guard
// macros; the others call the facades directly.
TEST(LogFacadesOn, ColourMarkupAndTheAdChannel) {
  LogCapture log;
  TORVANE_IF_DEBUG_ENGINE(OrvDebug::LogError("x"));
  TORVANE_IF_AD_LOG(OrvDebug::AdLog("loaded"));
  TORVANE_IF_DB_LOG(OrvDebug::DBLog("row"));
  TORVANE_IF_DEBUG_ENGINE(OrvDebug::Log("hi", OrvDebug::Color::Lightblue));
  ASSERT_EQ(log.entries().size(), 4u);
  EXPECT_EQ(log.entries()[0].level, LogLevel::Error);
  EXPECT_EQ(log.entries()[0].message, "<color=red>x</color>");
  EXPECT_EQ(log.entries()[1].level, LogLevel::Info);
  EXPECT_EQ(log.entries()[1].message, "<color=olive>[AdService] loaded</color>");
  EXPECT_EQ(log.entries()[2].message, "<color=maroon>row</color>");
  EXPECT_EQ(log.entries()[3].message, "<color=lightblue>hi</color>");
}

TEST(LogFacadesOn, JoinedArrays) {
  LogCapture log;
  // Elements are joined with a comma and a space. The null turns into empty text but still counts
  // as an element.
  OrvDebug::Log({1, "two", nullptr});
  // An empty array still writes an entry, with an empty message.
  OrvDebug::Log({});
  // A bool is written with a capital letter, as True.
  OrvDebug::Log({2.5, true});
  ASSERT_EQ(log.entries().size(), 3u);
  EXPECT_EQ(log.entries()[0].message, "1, two, ") << "a null last element leaves the separator";
  EXPECT_EQ(log.entries()[1].message, "");
  EXPECT_EQ(log.entries()[2].message, "2.5, True");
}

TEST(LogFacadesOn, PlainFacadesDropTheContextOnlyAtInfo) {
  engine::Runtime rt;
  engine::SceneObject& ctx = engine::CreateObject("ctx");
  LogCapture log;
  Debug::Log("m", &ctx);
  Debug::LogWarning("w", &ctx);
  DebugLog::LogError("e", &ctx);
  ASSERT_EQ(log.entries().size(), 3u);
  EXPECT_EQ(log.entries()[0].context, nullptr);
  EXPECT_EQ(log.entries()[1].context, &ctx);
  EXPECT_EQ(log.entries()[1].level, LogLevel::Warning);
  EXPECT_EQ(log.entries()[2].context, &ctx);
  EXPECT_EQ(log.entries()[2].level, LogLevel::Error);
}

TEST(LogFacadesOn, AssertsDoNothingAndFormatsFillIndexedPlaceholders) {
  LogCapture log;
  Debug::Assert(false, "text");
  // The cast selects the overload that takes an object; a bare nullptr would not say which one is
  // meant.
  Debug::Assert(false, static_cast<const engine::Object*>(nullptr));
  DebugLog::Assert(false, orv_log::Text(3));
  EXPECT_TRUE(log.entries().empty());
  // The numbers index the argument list, so {1} becomes 7 and {0} becomes a. There is no third
  // argument, and {2} stays in the text as written.
  Debug::LogFormat("{1} then {0}, {2}", {"a", 7});
  Debug::LogErrorFormat("bad {0}", {"x"});
  ASSERT_EQ(log.entries().size(), 2u);
  EXPECT_EQ(log.entries()[0].message, "7 then a, {2}");
  EXPECT_EQ(log.entries()[1].level, LogLevel::Error);
}

TEST(LogFacadesOn, AdvancedChannelsWriteUnchanged) {
  LogCapture log;
  OrvAdvancedDebugLog::Log(42);
  OrvAdvancedDebugLog::LogWarning("careful");
  OrvAdvancedDebugLog::LogError("broken");
  OrvAdvancedDebugLog::DBLog("db");
  OrvAdvancedDebugLog::AdLog("ad");
  ASSERT_EQ(log.entries().size(), 5u);
  EXPECT_EQ(log.entries()[0].message, "42");
  EXPECT_EQ(log.entries()[1].level, LogLevel::Warning);
  EXPECT_EQ(log.entries()[2].level, LogLevel::Error);
  EXPECT_EQ(log.entries()[4].message, "ad") << "no prefix, no colour";
}

}  // namespace
