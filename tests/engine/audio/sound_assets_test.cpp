// The shipped sounds are exactly what tools/make-sounds writes, so they can be made again.

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "tests/common/scratch_dir.h"
namespace {

namespace fs = std::filesystem;

// Runs the sound script into a scratch folder and compares what it writes under SE and BGM byte
// for byte with the shipped files. The comparison goes both ways: the first pass walks the
// generated files, the second the shipped ones, so neither side may hold a file the other lacks.
// Where python3 cannot be run the test is skipped.
std::string Bytes(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::ostringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

TEST(SoundAssetsTest, TheScriptReproducesEveryShippedSound) {
  if (std::system("python3 -c '' >/dev/null 2>&1") != 0) GTEST_SKIP() << "no python3";
  const torvane_test::ScratchDir scratch;
  const fs::path& out = scratch.path();
  const std::string cmd = std::string(TORVANE_SOURCE_DIR "/tools/make-sounds ") + out.string();
  ASSERT_EQ(std::system(cmd.c_str()), 0);
  const fs::path shipped = fs::path(TORVANE_SOURCE_DIR) / "content" / "Resources";
  int compared = 0;
  for (const char* folder : {"SE", "BGM"})
    for (const auto& e : fs::directory_iterator(out / "Resources" / folder)) {
      SCOPED_TRACE(e.path().filename().string());
      const fs::path mine = shipped / folder / e.path().filename();
      ASSERT_TRUE(fs::exists(mine)) << "generated but not shipped";
      EXPECT_EQ(Bytes(mine), Bytes(e.path()));
      ++compared;
    }
  for (const char* folder : {"SE", "BGM"})
    for (const auto& e : fs::directory_iterator(shipped / folder))
      EXPECT_TRUE(fs::exists(out / "Resources" / folder / e.path().filename()))
          << e.path() << " is shipped but the script does not make it";
  // If both sides were empty, the two loops would pass without checking anything, so at least one
  // pair must have been compared.
  EXPECT_GT(compared, 0);
}

}  // namespace
