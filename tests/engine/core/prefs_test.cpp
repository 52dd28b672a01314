// Stored preferences survive a restart, and a corrupt file reads as empty.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include <unistd.h>

#include "engine/core/atomic_file.h"
#include "engine/core/log.h"
#include "engine/core/prefs.h"

using namespace engine;
namespace fs = std::filesystem;

namespace {

class PrefsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = fs::path(::testing::TempDir()) / ("prefs_" + std::to_string(::getpid()));
    fs::remove_all(dir_);
    file_ = (dir_ / "torvane" / "prefs.json").string();
    Prefs::SetFilePath(file_);
  }
  void TearDown() override { fs::remove_all(dir_); }
  fs::path dir_;
  std::string file_;
};

TEST_F(PrefsTest, ValuesSurviveARestartAndEveryChangeIsOnDisk) {
  EXPECT_EQ(Prefs::GetInt("Ingame", 1), 1) << "the default when nothing is stored";
  Prefs::SetInt("Ingame", 7);
  Prefs::SetFloat("volume", 0.25f);
  Prefs::SetString("name", "ステージ");
  EXPECT_TRUE(fs::exists(file_)) << "written without an explicit save";
  EXPECT_FALSE(fs::exists(file_ + ".tmp")) << "no temporary file is left behind";
  Prefs::Reload();  // as a new process would
  EXPECT_EQ(Prefs::GetInt("Ingame", 1), 7);
  EXPECT_FLOAT_EQ(Prefs::GetFloat("volume"), 0.25f);
  EXPECT_EQ(Prefs::GetString("name"), "ステージ");
  Prefs::DeleteKey("Ingame");
  Prefs::Reload();
  EXPECT_FALSE(Prefs::HasKey("Ingame"));
  EXPECT_TRUE(Prefs::HasKey("volume"));
}

TEST_F(PrefsTest, ACorruptFileIsReportedOnceAndReadAsEmpty) {
  fs::create_directories(fs::path(file_).parent_path());
  std::ofstream(file_) << "{\"Ingame\": 3,";  // cut off mid-write by an older version
  Prefs::Reload();
  LogCapture log;
  EXPECT_EQ(Prefs::GetInt("Ingame", 1), 1);
  EXPECT_EQ(Prefs::GetInt("Ingame", 1), 1);
  ASSERT_EQ(log.entries().size(), 1u);
  EXPECT_NE(log.entries()[0].message.find("corrupt"), std::string::npos);
  Prefs::SetInt("Ingame", 2);  // and the next write repairs it
  Prefs::Reload();
  EXPECT_EQ(Prefs::GetInt("Ingame", 1), 2);
}

TEST_F(PrefsTest, AWrongTypeReadsAsTheFallback) {
  Prefs::SetString("Ingame", "three");
  EXPECT_EQ(Prefs::GetInt("Ingame", 1), 1);
}

}  // namespace

namespace {

TEST(AtomicFileTest, ReplacesRegularFilesWholeAndWritesDevicesInPlace) {
  const std::string file = ::testing::TempDir() + "/atomic_" + std::to_string(::getpid()) + ".txt";
  ASSERT_TRUE(WriteFileAtomically(file, "first"));
  ASSERT_TRUE(WriteFileAtomically(file, "second"));
  std::ifstream in(file);
  std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  EXPECT_EQ(text, "second");
  EXPECT_FALSE(fs::exists(file + ".tmp"));
  fs::remove(file);

  // A device is written, never renamed over: /dev/null must stay a character device.
  ASSERT_TRUE(WriteFileAtomically("/dev/null", "discarded"));
  EXPECT_TRUE(fs::is_character_file("/dev/null"));
  EXPECT_FALSE(fs::exists("/dev/null.tmp"));

  std::string why;
  EXPECT_FALSE(WriteFileAtomically("/proc/no/such/dir/file", "x", &why));
  EXPECT_FALSE(why.empty());
}

}  // namespace
