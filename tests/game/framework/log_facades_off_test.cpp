// Without the build flags a guarded log call vanishes with the evaluation of its arguments.

#include <gtest/gtest.h>

#include "game/framework/log_facades.h"

namespace {

TEST(LogFacadesOff, GuardedCallsAndTheirArgumentsVanish) {
  int evaluated = 0;
  [[maybe_unused]] auto expensive = [&] {
    ++evaluated;
    return std::string("costly");
  };
  engine::LogCapture log;
  TORVANE_IF_DEBUG_ENGINE(Debug::Log(expensive()));
  TORVANE_IF_ENGINE_DEBUG_LOG(DebugLog::Log(expensive()));
  TORVANE_IF_AD_LOG(OrvDebug::AdLog(expensive()));
  TORVANE_IF_ORV_DEBUG_LOG_ERROR(OrvAdvancedDebugLog::LogError(expensive()));
  EXPECT_EQ(evaluated, 0);
  EXPECT_TRUE(log.entries().empty());
}

}  // namespace
