// Record, then replay: a scripted run records taps with Q and writes a record file; a fresh run
// that plays the file back with --play-record ends in the same stage state.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>

#include <nlohmann/json.hpp>

#include "tests/app/run_command.h"
#include "tests/common/scratch_dir.h"

namespace fs = std::filesystem;
using nlohmann::json;

namespace {

// A content folder of the shipped scenes, templates, data and resources, so that record files
// land in a scratch folder and not in the source tree.
fs::path ScratchContent(const torvane_test::ScratchDir& scratch) {
  const fs::path dir = scratch.path();
  for (const char* sub : {"Scenes", "Templates", "Data", "Resources"})
    fs::create_directory_symlink(fs::path(TORVANE_SOURCE_DIR) / "content" / sub, dir / sub);
  return dir;
}

struct RunOutput {
  int status;
  std::string out, err;
};

RunOutput Torvane(const std::string& args, const fs::path& scratch) {
  const std::string errFile = (scratch / "stderr.txt").string();
  const auto r = torvane_test::RunCommand(std::string(TORVANE_BIN) + " " + args + " 2>" + errFile);
  std::ifstream in(errFile);
  return {r.status, r.out, std::string(std::istreambuf_iterator<char>(in), {})};
}

// The stage's outcome: which pieces were picked and where they went, the orders and the stock.
json Outcome(const json& dump) {
  json pieces = json::array();
  for (const json& p : dump["pieces"])
    pieces.push_back({p["path"], p["isPicking"], p["isOrder"], p["isMoveing"]});
  json plates = json::array();
  for (const json& p : dump["plates"]) plates.push_back({p["path"], p["pieceCount"], p["state"]});
  return {{"gameState", dump["gameState"]},
          {"order", dump["order"]},
          {"stock", dump["stock"]},
          {"pieces", pieces},
          {"plates", plates},
          {"panels", dump["panels"]}};
}

TEST(RecordReplayTest, APlayedBackRecordingEndsInTheSameStageState) {
  const torvane_test::ScratchDir scratch;
  const fs::path content = ScratchContent(scratch);
  const fs::path script = content / "record.json";
  // Q, four taps (into the order, into the stock, a plate starts to fall), Q again.
  std::ofstream(script) << R"({"steps": [
      {"frame": 5, "key": "Q"},
      {"frame": 20, "tap": "Stage/Layer0/PlateA/Piece0"},
      {"frame": 50, "tap": "Stage/Layer0/PlateA/Piece1"},
      {"frame": 80, "tap": "Stage/Layer0/PlateB/Piece1"},
      {"frame": 110, "tap": "Stage/Layer0/PlateB/Piece0"},
      {"frame": 130, "key": "Q"}]})";
  const std::string common = "--headless --authoring --content " + content.string();
  const RunOutput rec =
      Torvane(common + " --frames 420 --script " + script.string() + " --dump-state -", content);
  ASSERT_EQ(rec.status, 0) << rec.err;
  const json recorded = json::parse(rec.out);
  ASSERT_TRUE(recorded["recorder"].is_object()) << recorded["recorder"];
  EXPECT_EQ(recorded["recorder"]["isRecording"], false);
  EXPECT_EQ(recorded["recorder"]["clickRecords"], 125) << "frames 5 to 129";
  const std::string file = recorded["recorder"]["lastFile"].get<std::string>();
  EXPECT_EQ(fs::path(file).parent_path(), content / "ResourcesOutside/Data/UserMouseRecords");
  EXPECT_NE(rec.err.find(file), std::string::npos) << "the path is logged: " << rec.err;
  int picked = 0;
  for (const json& p : recorded["pieces"]) picked += p["isPicking"].get<bool>();
  ASSERT_EQ(picked, 4) << "the scripted taps took effect";

  // The recording starts at frame 5 and plays from frame 1: four frames earlier.
  const RunOutput play =
      Torvane(common + " --frames 416 --play-record " + file + " --dump-state -", content);
  ASSERT_EQ(play.status, 0) << play.err;
  const json replayed = json::parse(play.out);
  EXPECT_EQ(replayed["recorder"]["isSimulating"], true);
  EXPECT_EQ(Outcome(replayed).dump(1), Outcome(recorded).dump(1));
}

TEST(RecordReplayTest, ABadRecordFileExitsTwoWithOneLineNamingIt) {
  const torvane_test::ScratchDir scratch;
  const fs::path content = ScratchContent(scratch);
  const fs::path bad = content / "bad.json";
  std::ofstream(bad)
      << R"({"ClickRecords": [{"Time": "soon", "IsLeftDown": true}], "MoveRecords": []})";
  for (const fs::path& f : {bad, content / "missing.json"}) {
    const RunOutput r = Torvane("--headless --frames 3 --play-record " + f.string(), content);
    EXPECT_EQ(r.status, 2) << r.err;
    EXPECT_EQ(r.err.rfind("torvane: " + f.string() + ": ", 0), 0u) << r.err;
    EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << r.err;
  }
}

}  // namespace
