// Stored preferences survive a restart, an unreadable file is kept aside, and the atomic writer
// they use.

#include <gtest/gtest.h>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <set>
#include <thread>
#include <vector>

#include "engine/core/atomic_file.h"
#include "engine/core/log.h"
#include "engine/core/prefs.h"
#include "tests/common/scratch_dir.h"

using namespace engine;
namespace fs = std::filesystem;

namespace {

// A file that cannot be opened gives an empty string, not an error, since the iterators on a
// failed stream are equal at once. Binary mode keeps the bytes exact for comparison.
std::string ReadText(const std::string& file) {
  std::ifstream in(file, std::ios::binary);
  return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// Points the static Prefs at a path of this process's own, so test processes running side by side
// do not share a file. The folder is removed but never made here: the first write through Prefs
// has to create it, and a test that writes the file by hand must create it first.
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
  // Without this, the reads below could be answered from memory and would say nothing about the
  // file.
  Prefs::Reload();  // as a new process would
  EXPECT_EQ(Prefs::GetInt("Ingame", 1), 7);
  EXPECT_FLOAT_EQ(Prefs::GetFloat("volume"), 0.25f);
  EXPECT_EQ(Prefs::GetString("name"), "ステージ");
  Prefs::DeleteKey("Ingame");
  Prefs::Reload();
  EXPECT_FALSE(Prefs::HasKey("Ingame"));
  EXPECT_TRUE(Prefs::HasKey("volume"));
}

TEST_F(PrefsTest, AnUnreadableFileIsKeptAsideWithOneWarningBeforeAnyWrite) {
  // One bad value makes the whole file unreadable; the other keys must not be lost by the next
  // change.
  const std::string text = "{\"Ingame\": 3, \"volume\": tru, \"name\": \"kept\"}";
  // An ofstream does not create missing folders, and SetUp leaves none behind.
  fs::create_directories(fs::path(file_).parent_path());
  // The stream is a temporary, so it is flushed and closed at the end of the statement, before
  // Reload.
  std::ofstream(file_) << text;
  // Takes the first name for a kept file, so the new one must move on to ".unreadable.2" instead
  // of replacing this one.
  std::ofstream(file_ + ".unreadable") << "an earlier one";
  Prefs::Reload();
  // The capture starts after Reload, so the one entry expected below has to come from the reads.
  // The second GetInt is there to show that the warning is not repeated.
  LogCapture log;
  EXPECT_EQ(Prefs::GetInt("Ingame", 1), 1);
  EXPECT_EQ(Prefs::GetInt("Ingame", 1), 1);
  // An ASSERT, because the next line indexes the first entry.
  ASSERT_EQ(log.entries().size(), 1u);
  const std::string& line = log.entries()[0].message;
  EXPECT_NE(line.find(file_ + " is unreadable ("), std::string::npos) << line;
  EXPECT_NE(line.find("kept it as " + file_ + ".unreadable.2"), std::string::npos) << line;
  EXPECT_EQ(line.find('\n'), std::string::npos);
  Prefs::SetInt("Ingame", 2);
  EXPECT_EQ(ReadText(file_ + ".unreadable.2"), text) << "the unreadable file survives the write";
  EXPECT_EQ(ReadText(file_ + ".unreadable"), "an earlier one");
  Prefs::Reload();
  EXPECT_EQ(Prefs::GetInt("Ingame", 1), 2);
}

// The key exists but holds a string. The caller's fallback of 1 comes back, not a conversion and
// not 0.
TEST_F(PrefsTest, AWrongTypeReadsAsTheFallback) {
  Prefs::SetString("Ingame", "three");
  EXPECT_EQ(Prefs::GetInt("Ingame", 1), 1);
}

}  // namespace

namespace {

TEST(AtomicFileTest, ReplacesRegularFilesWholeAndWritesDevicesInPlace) {
  const torvane_test::ScratchDir dir;
  const std::string file = dir / "atomic.txt";
  ASSERT_TRUE(WriteFileAtomically(file, "first"));
  ASSERT_TRUE(WriteFileAtomically(file, "second"));
  std::ifstream in(file);
  std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  EXPECT_EQ(text, "second");
  EXPECT_FALSE(fs::exists(file + ".tmp"));

  // A device is written, never renamed over: /dev/null must stay a character device.
  ASSERT_TRUE(WriteFileAtomically("/dev/null", "discarded"));
  EXPECT_TRUE(fs::is_character_file("/dev/null"));
  EXPECT_FALSE(fs::exists("/dev/null.tmp"));

  std::string why;
  // No folder can be made under /proc, so this write fails whatever rights the test runs with. The
  // reason pointer is optional: the calls above leave it out.
  EXPECT_FALSE(WriteFileAtomically("/proc/no/such/dir/file", "x", &why));
  EXPECT_FALSE(why.empty());
}

// The names in dir other than the ones given.
std::set<std::string> Others(const fs::path& dir, const std::set<std::string>& known) {
  // A set, because directory_iterator gives names in no particular order and the callers compare
  // whole results.
  std::set<std::string> out;
  for (const auto& e : fs::directory_iterator(dir))
    if (!known.count(e.path().filename().string())) out.insert(e.path().filename().string());
  return out;
}

// Unlike PrefsTest, this fixture creates its folder, because WriteFileAtomically fails when the
// parent is missing. The folder holds nothing else, so listing it shows just what the writers
// leave behind.
class AtomicFileDirTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = fs::path(::testing::TempDir()) / ("atomic_dir_" + std::to_string(::getpid()));
    fs::remove_all(dir_);
    fs::create_directories(dir_);
    file_ = (dir_ / "state.json").string();
  }
  void TearDown() override { fs::remove_all(dir_); }
  fs::path dir_;
  std::string file_;
};

TEST_F(AtomicFileDirTest, ConcurrentWritersOfOnePathNeverTearIt) {
  // Two processes (here threads) saving one file: every write succeeds and a reader only ever sees
  // one writer's whole text.
  constexpr int kWriters = 4, kWrites = 150;
  // Each text is 64 KiB of a single letter, so a mix of two writers, a short read or an empty file
  // equals none of the four. The texts are complete before the threads start and are only read
  // afterwards, so they need no lock.
  std::vector<std::string> texts;
  for (int w = 0; w < kWriters; ++w)
    texts.push_back(std::string(64 * 1024, static_cast<char>('a' + w)));
  // The file must exist before the reader starts: ReadText gives an empty string for a missing
  // file, which would count as torn.
  ASSERT_TRUE(WriteFileAtomically(file_, texts[0]));
  std::atomic<int> failures{0}, torn{0};
  std::atomic<bool> done{false};
  std::thread reader([&] {
    while (!done) {
      const std::string t = ReadText(file_);
      if (std::find(texts.begin(), texts.end(), t) == texts.end()) ++torn;
    }
  });
  std::vector<std::thread> writers;
  // w is captured by value because the loop changes it while the threads already run. The other
  // captures are references to locals, which stay alive until the joins below.
  for (int w = 0; w < kWriters; ++w)
    writers.emplace_back([&, w] {
      for (int i = 0; i < kWrites; ++i)
        if (!WriteFileAtomically(file_, texts[w], nullptr)) ++failures;
    });
  for (auto& t : writers) t.join();
  // Set only once the writers have finished, so the reader runs alongside all 4 * 150 = 600
  // writes. The counters are checked after both joins, when nothing changes them any more.
  done = true;
  reader.join();
  EXPECT_EQ(failures, 0);
  EXPECT_EQ(torn, 0) << "a reader saw a torn or empty file";
  EXPECT_EQ(Others(dir_, {"state.json"}), std::set<std::string>{}) << "no temporary is left";
}

TEST_F(AtomicFileDirTest, AWriterKilledMidWriteLeavesNoTemporaryForLong) {
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  // The child never leaves this loop, so it cannot return into the test framework and run the
  // remaining tests a second time. Only the SIGKILL below ends it.
  if (child == 0) {
    // 32 << 20 is 32 MiB, large enough that the kill is likely to land in the middle of a write.
    const std::string big(32 << 20, 'x');
    for (;;) WriteFileAtomically(file_, big, nullptr);
  }
  usleep(150 * 1000);
  kill(child, SIGKILL);
  // Until it is reaped, a killed child remains as a zombie whose process id still exists. The
  // cleanup expected below depends on that writer being gone.
  waitpid(child, nullptr, 0);
  // At most the dead writer's own temporary, caught between naming and renaming it ...
  const auto left = Others(dir_, {"state.json"});
  // rfind with position 0 tests for a prefix: for child 4242 the name must start with
  // "state.json.tmp-4242-".
  for (const std::string& name : left)
    EXPECT_EQ(name.rfind("state.json.tmp-" + std::to_string(child) + "-", 0), 0u) << name;
  // ... which the next write of the path removes.
  ASSERT_TRUE(WriteFileAtomically(file_, "after"));
  EXPECT_EQ(Others(dir_, {"state.json"}), std::set<std::string>{});

  // A temporary of a writer that still runs is its own business.
  const std::string live = "state.json.tmp-1-abc";
  std::ofstream(dir_ / live) << "pid 1 is alive";
  ASSERT_TRUE(WriteFileAtomically(file_, "again"));
  EXPECT_EQ(Others(dir_, {"state.json"}), std::set<std::string>{live});
  EXPECT_EQ(ReadText(file_), "again");
}

TEST_F(AtomicFileDirTest, FailuresGiveTheReason) {
  std::string why;
  EXPECT_FALSE(WriteFileAtomically((dir_ / "no" / "such" / "file").string(), "x", &why));
  EXPECT_EQ(why, "No such file or directory");
  // /dev/full opens normally and refuses the data, so this covers a failure while writing, where
  // the call above fails before any data goes out. The same string is passed again, so the new
  // reason must replace the old one.
  EXPECT_FALSE(WriteFileAtomically("/dev/full", "x", &why));
  EXPECT_EQ(why, "No space left on device");
  // With no known names given, the folder must be empty: neither the missing parents nor a
  // temporary were created.
  EXPECT_EQ(Others(dir_, {}), std::set<std::string>{});
}

}  // namespace

namespace {

// A second name for the old file sees the old contents whole after a write: the new file took
// the name by a rename, it did not overwrite the old one where it lay.
TEST(AtomicFileTest, AReaderOfTheOldFileKeepsItWholeWhileTheNewOneTakesTheName) {
  const torvane_test::ScratchDir dir;
  const std::string file = dir.Write("data.txt", "old contents");
  fs::create_hard_link(file, dir / "reader.txt");
  ASSERT_TRUE(WriteFileAtomically(file, "new"));
  EXPECT_EQ(ReadText(file), "new");
  EXPECT_EQ(ReadText(dir / "reader.txt"), "old contents") << "written in place, not renamed";
  // The two entries are data.txt and reader.txt.
  EXPECT_EQ(std::distance(fs::directory_iterator(dir.path()), fs::directory_iterator{}), 2)
      << "no temporary file is left behind";
}

TEST_F(PrefsTest, AChangeReplacesTheFileThroughARename) {
  Prefs::SetInt("Ingame", 1);
  // Lies above the torvane folder but on the same file system, as a hard link requires. The link
  // can be made only because the first SetInt has already written the file.
  const std::string reader = (dir_ / "reader.json").string();
  fs::create_hard_link(file_, reader);
  Prefs::SetInt("Ingame", 2);
  EXPECT_NE(ReadText(reader).find("\"Ingame\": 1"), std::string::npos) << ReadText(reader);
  EXPECT_NE(ReadText(file_).find("\"Ingame\": 2"), std::string::npos) << ReadText(file_);
}

// Sets an environment variable (or unsets it, for null) until the end of the scope.
class EnvOverride {
 public:
  // The old value is copied, since the pointer from getenv may not survive the setenv or unsetenv
  // that follows.
  EnvOverride(const char* name, const char* value) : name_(name) {
    if (const char* old = std::getenv(name)) old_ = old;
    if (value)
      setenv(name, value, 1);
    else
      unsetenv(name);
  }
  ~EnvOverride() {
    if (old_)
      setenv(name_, old_->c_str(), 1);
    else
      unsetenv(name_);
  }

 private:
  // Only the pointer is kept, so the name must outlive the object; the callers pass literals.
  const char* name_;
  // Empty means the variable was not set, which differs from being set to "": the destructor
  // unsets it in the first case and restores the empty value in the second.
  std::optional<std::string> old_;
};

TEST(PrefsPathTest, TheFileLivesUnderXdgDataHomeElseUnderHome) {
  const torvane_test::ScratchDir dir;
  const std::string xdg = dir / "xdg", home = dir / "home";
  {
    const EnvOverride x("XDG_DATA_HOME", xdg.c_str()), h("HOME", home.c_str());
    // An empty path selects the default place, which depends on the environment, so each scope
    // calls this after its overrides are in force.
    Prefs::SetFilePath("");
    EXPECT_EQ(Prefs::FilePath(), xdg + "/torvane/prefs.json");
    Prefs::SetInt("Ingame", 4);
    EXPECT_TRUE(fs::exists(xdg + "/torvane/prefs.json")) << "the folder is made on first write";
  }
  // The cast gives both list elements one type; a bare nullptr beside "" would leave the list's
  // type undeducible. An XDG_DATA_HOME set to empty must act like an unset one.
  for (const char* unset_xdg : {static_cast<const char*>(nullptr), ""}) {
    const EnvOverride x("XDG_DATA_HOME", unset_xdg), h("HOME", home.c_str());
    Prefs::SetFilePath("");
    EXPECT_EQ(Prefs::FilePath(), home + "/.local/share/torvane/prefs.json")
        << "XDG_DATA_HOME " << (unset_xdg ? "empty" : "unset");
  }
  // Prefs is static and outlives the test, so the default is selected again now that the real
  // environment is back.
  Prefs::SetFilePath("");
}

}  // namespace
