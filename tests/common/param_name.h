#pragma once
// Readable, stable names for the cases of a parameterised table: each case carries its own
// `name`, which names the test and is what test lists (and ctest) print for its parameter,
// instead of the case's bytes.

#include <gtest/gtest.h>

#include <ostream>
#include <string>

namespace torvane_test {

// INSTANTIATE_TEST_SUITE_P(Cases, Suite, Values(...), torvane_test::ParamName);
struct ParamNameGenerator {
  template <class P>
  std::string operator()(const ::testing::TestParamInfo<P>& info) const {
    return info.param.name;
  }
};
inline constexpr ParamNameGenerator ParamName{};

}  // namespace torvane_test

// Beside the case's type, in its namespace: prints the case as its name.
#define TORVANE_PRINT_CASE_AS_NAME(Type)                                  \
  [[maybe_unused]] inline void PrintTo(const Type& c, std::ostream* os) { \
    *os << c.name;                                                        \
  }
