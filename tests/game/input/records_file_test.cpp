// Record files: the exact layout, a byte-exact round trip, and one clear line for each bad file.

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "engine/core/runtime.h"
#include "game/input/mouse_recorder_input_strategy.h"
#include "game/input/mouse_records.h"
#include "tests/common/param_name.h"

using namespace Shared::OrvInput;
namespace fs = std::filesystem;

namespace {

// Returns the file's bytes unchanged: binary mode keeps line endings as they are on disk, which
// the byte comparisons need. A file that cannot be opened gives an empty string, not an error.
std::string ReadText(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::ostringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

// Gives each caller an empty directory. The process id keeps test processes running at the same
// time apart, and the name keeps tests within one process apart. Removing first clears leftovers,
// and removing a directory that does not exist is no error.
fs::path TempDir(const char* name) {
  fs::path d = fs::temp_directory_path() / ("torvane-records-" + std::to_string(::getpid())) / name;
  fs::remove_all(d);
  fs::create_directories(d);
  return d;
}

// Pins the text byte for byte: two-space indent, fixed member order and a final newline. The float
// 0.1f must appear as 0.1, not as the longer digits of its value as a double. Default-made records
// still write both members, as empty arrays.
TEST(RecordFileTest, WritesTheLayoutMembersInOrder) {
  MouseRecords r{std::make_shared<MouseClickRecords>(MouseClickRecords{{0, false}, {0.1f, true}}),
                 std::make_shared<MouseMoveRecords>(MouseMoveRecords{{0, {0.5f, 0.25f}}})};
  EXPECT_EQ(WriteRecordsJson(r), R"({
  "ClickRecords": [
    {
      "Time": 0,
      "IsLeftDown": false
    },
    {
      "Time": 0.1,
      "IsLeftDown": true
    }
  ],
  "MoveRecords": [
    {
      "Time": 0,
      "Viewport": {
        "x": 0.5,
        "y": 0.25
      }
    }
  ]
}
)");
  EXPECT_EQ(WriteRecordsJson(MouseRecords{}),
            "{\n  \"ClickRecords\": [],\n  \"MoveRecords\": []\n}\n");
}

// Writes, reads and writes again. The values must come back equal with no tolerance, and the
// second text must match the first, so loading and saving a file does not change it.
TEST(RecordFileTest, TimesAndFractionsRoundTripExactlyAndTheBytesAgain) {
  auto clicks = std::make_shared<MouseClickRecords>();
  auto moves = std::make_shared<MouseMoveRecords>();
  // Sums of frame steps, as a recording makes them, and awkward floats.
  float t = 0;
  // Adding 1/60 repeatedly gathers rounding error, so most times have no short decimal form. The
  // button pattern is three samples down, then four up.
  for (int i = 0; i < 500; ++i, t += 1.0f / 60) {
    clicks->push_back({t, i % 7 < 3});
    moves->push_back({t, {static_cast<float>(i) / 333.0f, 1.0f - static_cast<float>(i) / 777.0f}});
  }
  // The edges of float: a tiny value, negative zero and one just under the largest finite float.
  // The motion sample adds 2^24 and coordinates outside 0 to 1, which must pass through without
  // clamping.
  clicks->push_back({1e-30f, true});
  clicks->push_back({-0.0f, false});
  clicks->push_back({3.4e38f, false});
  moves->push_back({16777216.0f, {-1.5f, 2.0f}});
  const MouseRecords original{clicks, moves};
  const std::string first = WriteRecordsJson(original);
  const MouseRecords back = ReadRecordsJson(first, "mem.json");
  ASSERT_EQ(back.ClickRecords->size(), clicks->size());
  ASSERT_EQ(back.MoveRecords->size(), moves->size());
  for (size_t i = 0; i < clicks->size(); ++i) {
    // Negative zero compares equal to zero, so the value check below would miss a lost sign.
    EXPECT_EQ(std::signbit((*back.ClickRecords)[i].Time), std::signbit((*clicks)[i].Time)) << i;
    EXPECT_EQ((*back.ClickRecords)[i].Time, (*clicks)[i].Time) << i;
    EXPECT_EQ((*back.ClickRecords)[i].IsLeftDown, (*clicks)[i].IsLeftDown) << i;
  }
  for (size_t i = 0; i < moves->size(); ++i) {
    EXPECT_EQ((*back.MoveRecords)[i].Time, (*moves)[i].Time) << i;
    EXPECT_EQ((*back.MoveRecords)[i].Viewport, (*moves)[i].Viewport) << i;
  }
  EXPECT_EQ(WriteRecordsJson(back), first);
}

// Save returns the written text together with the file's name without its extension, and Load
// takes records, a path or that returned text. All three ways in must lead to the same JSON.
TEST(RecordFileTest, SaveWritesAtomicallyAndLoadReadsBothHalves) {
  engine::Runtime rt;
  const fs::path dir = TempDir("save");
  // TempDir does not create "sub", so Save has to make the missing directory itself.
  const fs::path file = dir / "sub" / "UserMouseRecord_x.json";
  MouseRecorderInputStrategy a;
  a.Load(MouseRecords{std::make_shared<MouseClickRecords>(MouseClickRecords{{0.25f, true}}),
                      std::make_shared<MouseMoveRecords>(MouseMoveRecords{{0.5f, {0.1f, 0.2f}}})});
  auto text = a.Save(file.string());
  // Fatal on failure, because the lines below dereference the result.
  ASSERT_TRUE(text);
  EXPECT_EQ(text->text, ReadText(file));
  EXPECT_EQ(text->name, "UserMouseRecord_x");
  // The directory was new, so the saved file must be its only entry.
  for (const auto& e : fs::directory_iterator(file.parent_path()))
    EXPECT_EQ(e.path().filename(), file.filename()) << "no temporary file is left behind";

  MouseRecorderInputStrategy b;
  b.Load(file.string());
  EXPECT_EQ(WriteRecordsJson(b.Records()), text->text);
  MouseRecorderInputStrategy c;
  c.Load(*text);
  EXPECT_EQ(WriteRecordsJson(c.Records()), text->text);
  // Write, read, write: identical bytes on disk.
  b.Save((dir / "again.json").string());
  EXPECT_EQ(ReadText(dir / "again.json"), ReadText(file));
}

// One rejected input with its error. A null text and an empty text are different cases: the first
// leaves no file to open, the second creates a file with nothing in it. The name also serves as
// the case's temporary directory.
struct BadFile {
  const char* name;
  const char* text;     // nullptr: the file does not exist
  const char* message;  // after "<file>: "
};
TORVANE_PRINT_CASE_AS_NAME(BadFile)

class BadRecordFile : public ::testing::TestWithParam<BadFile> {};

// A failed load must throw RecordFileError with a single line made of the file, the place in the
// JSON and the reason, and must leave the records held before as they were.
TEST_P(BadRecordFile, IsOneLineNamingTheFileAndPathAndKeepsTheRecording) {
  engine::Runtime rt;
  const BadFile& c = GetParam();
  const fs::path file = TempDir(c.name) / "bad.json";
  // The stream is a temporary, so the file is flushed and closed at the end of this statement,
  // before Load opens it.
  if (c.text) std::ofstream(file) << c.text;
  MouseRecorderInputStrategy s;
  const MouseRecords kept{std::make_shared<MouseClickRecords>(MouseClickRecords{{0, true}}),
                          std::make_shared<MouseMoveRecords>(MouseMoveRecords{{0, {1, 1}}})};
  s.Load(kept);
  try {
    s.Load(file.string());
    // Reached only if Load returns normally; an exception of another type is not caught below and
    // fails the test as well.
    FAIL() << "loaded a bad file";
  } catch (const RecordFileError& e) {
    const std::string msg = e.what();
    EXPECT_EQ(msg, file.string() + ": " + c.message);
    EXPECT_EQ(msg.find('\n'), std::string::npos);
  }
  // Compares the shared pointers, not the contents: both halves must still be the very lists
  // loaded before. This matters in cases such as NoViewport, where the click half is valid and
  // only the motion half fails.
  EXPECT_EQ(s.Records().ClickRecords, kept.ClickRecords);
  EXPECT_EQ(s.Records().MoveRecords, kept.MoveRecords);
}

// Syntax errors give a line and column, content errors a path whose array indices start at 0.
// Truncated has 29 characters, so the input ends at column 30; in NumberBeyondDouble the number
// begins at column 28. The two large numbers fail at different stages: 1e400 does not fit a double
// and is reported by position, while 1e39 fits a double but not a float, whose limit is about
// 3.4e38, and is reported by path.
INSTANTIATE_TEST_SUITE_P(
    Table, BadRecordFile,
    ::testing::Values(
        BadFile{"Missing", nullptr, "/: cannot be opened (missing file?)"},
        BadFile{"Empty", "",
                "/: malformed JSON: parse error at line 1, column 1: syntax error while parsing "
                "value - unexpected end of input; expected '[', '{', or a literal"},
        BadFile{"Truncated", R"({"ClickRecords": [{"Time": 0,)",
                "/: malformed JSON: parse error at line 1, column 30: syntax error while parsing "
                "object key - unexpected end of input; expected string literal"},
        BadFile{"NumberBeyondDouble",
                R"({"ClickRecords": [{"Time": 1e400, "IsLeftDown": true}], "MoveRecords": []})",
                "/: line 1, column 28: the number 1e400 is beyond the range of a double"},
        BadFile{"RootArray", "[]", "/: expected an object, found an array"},
        BadFile{"NoMoves", R"({"ClickRecords": []})", "/: missing member \"MoveRecords\""},
        BadFile{"ClicksNotArray", R"({"ClickRecords": {}, "MoveRecords": []})",
                "/ClickRecords: expected an array, found an object"},
        BadFile{"TimeString", R"({"ClickRecords": [{"Time": "0", "IsLeftDown": true}],
                                 "MoveRecords": []})",
                "/ClickRecords/0/Time: expected a number, found a string"},
        BadFile{"DownNumber", R"({"ClickRecords": [{"Time": 0, "IsLeftDown": true},
                                                   {"Time": 1, "IsLeftDown": 1}],
                                 "MoveRecords": []})",
                "/ClickRecords/1/IsLeftDown: expected true or false, found a number"},
        BadFile{"NoViewport", R"({"ClickRecords": [], "MoveRecords": [{"Time": 0}]})",
                "/MoveRecords/0: missing member \"Viewport\""},
        BadFile{"ViewportArray", R"({"ClickRecords": [], "MoveRecords": [{"Time": 0,
                                     "Viewport": [0, 1]}]})",
                "/MoveRecords/0/Viewport: expected an object, found an array"},
        BadFile{"ViewportY", R"({"ClickRecords": [], "MoveRecords": [{"Time": 0,
                                 "Viewport": {"x": 0, "y": null}}]})",
                "/MoveRecords/0/Viewport/y: expected a number, found null"},
        BadFile{"TimeTooBig", R"({"ClickRecords": [{"Time": 1e39, "IsLeftDown": true}],
                                 "MoveRecords": []})",
                "/ClickRecords/0/Time: number out of range"},
        BadFile{"ElementNotObject", R"({"ClickRecords": [true], "MoveRecords": []})",
                "/ClickRecords/0: expected an object, found a boolean"}),
    [](const auto& info) { return info.param.name; });

}  // namespace
