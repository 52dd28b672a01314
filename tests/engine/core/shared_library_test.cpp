// A library opened by soname on first use: a missing one fails once and stays failed, naming
// itself, until it is pointed elsewhere.

#include <gtest/gtest.h>

#include "engine/core/shared_library.h"

namespace {

TEST(SharedLibraryTest, AMissingLibraryFailsOnceByNameAndARedirectedOneOpens) {
  engine::SharedLibrary lib("libtorvane-no-such-library.so.0");
  EXPECT_FALSE(lib.IsOpen());
  EXPECT_FALSE(lib.Open());
  EXPECT_NE(lib.error().find("libtorvane-no-such-library.so.0"), std::string::npos) << lib.error();
  EXPECT_FALSE(lib.Open());
  EXPECT_EQ(lib.Find("cos"), nullptr);

  lib.Redirect("libm.so.6");
  EXPECT_TRUE(lib.Open());
  EXPECT_TRUE(lib.IsOpen());
  std::atomic<double (*)(double)> slot{nullptr};
  auto* cosine = engine::FindEntry(lib, slot, "cos");
  ASSERT_NE(cosine, nullptr);
  EXPECT_EQ(cosine(0.0), 1.0);
  EXPECT_EQ(slot.load(), cosine) << "kept once found";
  EXPECT_EQ(lib.Find("torvane_no_such_entry"), nullptr);
}

}  // namespace
