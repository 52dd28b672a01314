#pragma once
// GL tests skip on a machine without an OpenGL context, unless TORVANE_REQUIRE_GL says this
// machine must have one (CI sets it): then the missing context fails them with its reason.

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

namespace torvane_test {

inline bool GlRequired() {
  const char* v = std::getenv("TORVANE_REQUIRE_GL");
  return v && *v && std::string(v) != "0";
}

}  // namespace torvane_test

// Ends the current test (from a test body or SetUp) for want of an OpenGL context.
#define TORVANE_NO_GL(why)                                                               \
  do {                                                                                   \
    if (::torvane_test::GlRequired())                                                    \
      FAIL() << "no OpenGL context, and TORVANE_REQUIRE_GL is set: " << (why);           \
    else                                                                                 \
      GTEST_SKIP() << "no OpenGL context (set TORVANE_REQUIRE_GL=1 to fail): " << (why); \
  } while (0)
