// The state dump of the shipped stage, and scripted runs: the same script gives the same dump.

#include <gtest/gtest.h>

#include <dlfcn.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <set>
#include <string>
#include <vector>

#include "app/script.h"
#include "app/state_dump.h"
#include "engine/content/content.h"
#include "engine/core/runtime.h"
#include "engine/input/input.h"
#include "engine/platform/screen.h"
#include "game/framework/orv_audio_manager.h"
#include "game/model/parameter.h"
#include "tests/common/scratch_dir.h"

using nlohmann::json;

namespace {

// Loads the shipped stage, runs the script for `frames` frames and returns the dump, after
// `before_dump` when given.
json RunShipped(const char* script, int frames, const std::function<void()>& before_dump = {}) {
  // Each call builds a fresh runtime and loads the stage anew, so a test can compare two runs or
  // replay the same taps with one more step.
  engine::Application::set_contentPath(TORVANE_SOURCE_DIR "/content");
  engine::Runtime rt;
  torvane::app::Script s = torvane::app::Script::FromJson(json::parse(script), "run.json");
  s.Install(rt);
  engine::InstallInputPhase(rt);
  // The resolver must be in place before the load, because nothing here registers a scene under
  // the name Ingame.
  engine::content::InstallSceneResolver();
  engine::SceneManager::LoadSceneNow("Ingame");
  // The step is fixed at 1/60 s whatever the real time taken, so 30 frames are half a second of
  // game time.
  for (int i = 0; i < frames; ++i) rt.Step(1.0f / 60);
  // Runs after the last frame and while the runtime is still alive. What it changes shows in the
  // dump, but no frame acts on it.
  if (before_dump) before_dump();
  return torvane::app::DumpState();
}

// What the shipped content says of the stage, so that a content edit needs no test edit.
struct ShippedShape {
  // pieces is the sum of piecesPerPlate, whose entries follow the order of the scene's
  // _plateSetDatas.
  size_t orders = 0, stockSlots = 0, pieces = 0;
  std::vector<size_t> piecesPerPlate;
};

// A missing or malformed file makes the parser throw, so the calling test fails there instead of
// going on with an empty shape.
json ReadContent(const std::string& file) {
  std::ifstream in(std::string(TORVANE_SOURCE_DIR "/content/") + file);
  return json::parse(in);
}

// The counts come straight from the JSON files and not through the game's loader, so the dump is
// checked against an independent reading.
ShippedShape Shipped() {
  ShippedShape shape;
  const json orders = ReadContent("Data/OrderStockData.json");
  shape.orders = orders["Orders"].size();
  shape.stockSlots = orders["StockCount"].get<size_t>();
  const json scene = ReadContent("Scenes/Ingame.json");
  for (const json& o : scene["objects"])
    if (o["name"] == "Stage")
      for (const json& plate : o["components"][0]["_plateSetDatas"]) {
        shape.piecesPerPlate.push_back(plate["PieceVMs"].size());
        shape.pieces += plate["PieceVMs"].size();
      }
  return shape;
}

TEST(StateDumpTest, DescribesTheStageAtStart) {
  const ShippedShape shipped = Shipped();
  // Guards the look at the first piece below, which would index an empty array if the stage had
  // none.
  ASSERT_GT(shipped.pieces, 0u);
  const json d = RunShipped(R"({"steps": []})", 3);
  EXPECT_EQ(d["frame"], 3);
  EXPECT_EQ(d["gameState"], "Playing");
  EXPECT_EQ(d["order"]["currentOrderIndex"], 0);
  EXPECT_EQ(d["order"]["clearOrderIndex"], shipped.orders);
  EXPECT_EQ(d["order"]["isNextOrderMove"], false);
  // Builds an array with one null per stock slot, so both the number of slots and their emptiness
  // are checked. A StockCount of 5 gives five nulls.
  EXPECT_EQ(d["stock"]["slots"], json(std::vector<std::nullptr_t>(shipped.stockSlots, nullptr)));
  ASSERT_EQ(d["pieces"].size(), shipped.pieces);
  const json& p = d["pieces"][0];
  for (const char* key : {"path", "id", "layer", "isPicking", "isMoveing", "isOrder", "position"})
    EXPECT_TRUE(p.contains(key)) << key;
  EXPECT_EQ(p["path"].get<std::string>().rfind("Stage/Layer", 0), 0u) << p["path"];
  ASSERT_EQ(d["plates"].size(), shipped.piecesPerPlate.size());
  // Plates are matched by index, so the dump must list them in the order of the scene's plate
  // list.
  for (size_t i = 0; i < d["plates"].size(); ++i) {
    const json& plate = d["plates"][i];
    EXPECT_EQ(plate["state"], "pinned");
    EXPECT_EQ(plate["pieceCount"], shipped.piecesPerPlate[i]) << plate["path"];
    EXPECT_EQ(plate["active"], true);
  }
  EXPECT_EQ(d["panels"], json({{"clear", false}, {"gameOver", false}}));
  EXPECT_EQ(d["timeScale"], 1.0);
  EXPECT_EQ(d["audio"]["bgm"], "stage") << d["audio"];
  EXPECT_TRUE(d["audio"]["bgmVolume"].is_number());
}

// A piece keeps its uid, its path when the stage loaded, wherever it travels, and a script can tap
// it by that name even after its path has changed.
TEST(StateDumpTest, EachPieceKeepsAUniqueUidThatATapCanName) {
  const json start = RunShipped(R"({"steps": []})", 3);
  std::set<std::string> loaded;
  for (const json& p : start["pieces"]) {
    ASSERT_TRUE(p.contains("uid")) << p;
    EXPECT_EQ(p["uid"], p["path"]) << "a uid is the path when the stage loaded";
    loaded.insert(p["uid"].get<std::string>());
  }
  // A set drops duplicates, so a size equal to the shipped piece count proves that no two pieces
  // share a uid.
  EXPECT_EQ(loaded.size(), Shipped().pieces);
  // The first order's three pieces fly into its box; then a tap names one of them by its uid.
  const json end = RunShipped(R"({"steps": [{"frame": 10, "tap": "Stage/Layer0/PlateA/Piece0"},
                                            {"frame": 20, "tap": "Stage/Layer0/PlateB/Piece0"},
                                            {"frame": 30, "tap": "Stage/Layer0/PlateC/Piece1"},
                                            {"frame": 280, "tap": "Stage/Layer0/PlateA/Piece0"}]})",
                              300);
  // The tap at frame 280 names a piece by its load-time path after that piece has moved to the
  // order box. A name that finds nothing raises a ScriptError, so the lookup has to work by uid as
  // well as by current path.
  std::set<std::string> uids;
  int moved = 0;
  for (const json& p : end["pieces"]) {
    uids.insert(p["uid"].get<std::string>());
    // A piece that has not left its place still has its load-time path, so a difference marks one
    // that moved under another parent.
    if (p["uid"] != p["path"]) ++moved;
  }
  EXPECT_EQ(uids, loaded) << "the same uids, one per piece";
  EXPECT_EQ(moved, 3) << "the three pieces in the order box have new paths";
}

// Comparing two runs is not enough, because a script without effect would also give equal dumps.
// The checks after the comparison prove that the taps changed the order, the stock and a plate.
TEST(StateDumpTest, TheSameScriptGivesTheSameDump) {
  // Taps: the order's kind goes to the order, another kind to the stock; a plate starts to hang.
  const char* script = R"({"steps": [{"frame": 10, "tap": "Layer0/PlateA/Piece0"},
                                      {"frame": 20, "tap": "Layer0/PlateA/Piece1"},
                                      {"frame": 40, "tapWorld": [-2.9, -1.2]}]})";
  const json a = RunShipped(script, 200);
  const json b = RunShipped(script, 200);
  EXPECT_EQ(a.dump(), b.dump());
  int picked = 0;
  for (const json& p : a["pieces"]) picked += p["isPicking"].get<bool>() ? 1 : 0;
  // Three steps give two picks: the point tapped at frame 40 picks no piece.
  EXPECT_EQ(picked, 2);
  EXPECT_EQ(a["order"]["currentOrderStockCount"], 1) << "Piece0 is of the first order's kind";
  // The slot names the piece by the path it had at load, although the piece itself has gone to the
  // stock.
  EXPECT_EQ(a["stock"]["slots"][0], "Stage/Layer0/PlateA/Piece1");
  // Stays false when no plate has this path, so a renamed plate fails the test instead of passing
  // unnoticed.
  bool falling = false;
  for (const json& p : a["plates"])
    if (p["path"] == "Stage/Layer0/PlateA/Plate") falling = p["state"] == "falling";
  EXPECT_TRUE(falling);
}

// The taps text is left without its closing brackets. One run closes it as it stands, and the
// other adds a click first and repeats the whole loss from frame 1.
TEST(StateDumpTest, AScriptedLossThenAClickOnThePanelButtonStartsAgain) {
  // Five pieces of kinds the first order does not want fill the stock.
  const char* taps = R"({"steps": [{"frame": 10, "tap": "Layer0/PlateA/Piece1"},
                                    {"frame": 40, "tap": "Layer0/PlateB/Piece1"},
                                    {"frame": 70, "tap": "Layer0/PlateC/Piece0"},
                                    {"frame": 100, "tap": "Layer1/PlateA/Piece0"},
                                    {"frame": 130, "tap": "Layer1/PlateC/Piece1"})";
  // This run stops at frame 420, ten frames before the click of the second run, which shows that
  // the panel is already up when the button is clicked.
  const json lost = RunShipped((std::string(taps) + "]}").c_str(), 420);
  EXPECT_EQ(lost["gameState"], "GameOver");
  EXPECT_EQ(lost["panels"]["gameOver"], true);
  for (const json& slot : lost["stock"]["slots"]) EXPECT_TRUE(slot.is_string());

  const json again = RunShipped(
      (std::string(taps) + R"(, {"frame": 430, "click": "GameOverButton"}]})").c_str(), 440);
  EXPECT_EQ(again["gameState"], "Playing");
  EXPECT_EQ(again["panels"]["gameOver"], false);
  // The loss assumes a stock of five: five taps fill it and five nulls show it empty again. Unlike
  // the counts in ShippedShape, this does not follow the content files.
  EXPECT_EQ(again["stock"]["slots"], json::array({nullptr, nullptr, nullptr, nullptr, nullptr}));
}

// The idle run pins the values before any sound, and the second run shows that a pick sound and
// changed volumes reach the dump.
TEST(StateDumpTest, TimeAndAudioAreTheRunsOwn) {
  const json start = RunShipped(R"({"steps": []})", 30);
  EXPECT_NEAR(start["time"].get<double>(), 30 / 60.0, 1e-4) << "game seconds after 30 frames";
  EXPECT_EQ(start["audio"]["lastSE"], nullptr) << "no sound effect yet";

  std::string pick;
  const json d =
      RunShipped(R"({"steps": [{"frame": 10, "tap": "Layer0/PlateA/Piece0"}]})", 14, [&] {
        // The expected sound name is read from the game's own parameters inside the callback, so a
        // renamed sound in the content needs no edit here. The run ends four frames after the tap,
        // with the pick sound still the last one played.
        pick = Torvane::Parameter::I()->Data().AudioData().PiecePickSEName;
        OrvAudioManager* audio = OrvAudioManager::I();
        // A fatal check inside the lambda leaves only the lambda. The dump is still taken and the
        // checks below still run.
        ASSERT_NE(audio, nullptr);
        // The two volumes differ, so a dump that swapped music and effects would fail.
        audio->SetBgmVolume(0.25f);
        audio->SetSEVolume(0.75f);
      });
  ASSERT_FALSE(pick.empty());
  EXPECT_EQ(d["audio"]["lastSE"], pick) << "the tap's pick sound " << d["audio"];
  EXPECT_NEAR(d["audio"]["bgmVolume"].get<double>(), 0.25, 1e-6) << d["audio"];
  EXPECT_NEAR(d["audio"]["seVolume"].get<double>(), 0.75, 1e-6) << d["audio"];
}

// RTLD_NOLOAD asks for a library without loading it and gives null unless it is already in the
// process. A hit adds a reference, which dlclose gives back so that the question changes nothing.
bool Loaded(const char* soname) {
  void* h = dlopen(soname, RTLD_NOW | RTLD_NOLOAD);
  if (h) dlclose(h);
  return h != nullptr;
}

// A run with nothing to hear or see needs its clips for their lengths alone and draws no text, so
// it loads neither the mixer nor the font library (each brings dozens of libraries with it).
TEST(StateDumpTest, AHeadlessRunLoadsNeitherTheMixerNorTheFontLibrary) {
  // These have to be the exact sonames that the loader knows, because a name that matches nothing
  // counts as not loaded.
  const char* mixer = "libSDL2_mixer-2.0.so.0";
  const char* ttf = "libSDL2_ttf-2.0.so.0";
  // Loading is a state of the whole process. A library brought in by an earlier test would be
  // blamed on this run, so the test is skipped then.
  if (Loaded(mixer) || Loaded(ttf)) GTEST_SKIP() << "an earlier test of this process loaded one";
  const json d = RunShipped(R"({"steps": [{"frame": 10, "tap": "Layer0/PlateA/Piece0"},
                                          {"frame": 40, "tap": "Layer0/PlateA/Piece1"}]})",
                            120);
  // Shows that music and effects were really requested; without this, a run that never touched
  // audio would also leave the mixer unloaded.
  EXPECT_EQ(d["audio"]["bgm"], "stage");
  EXPECT_TRUE(d["audio"]["lastSE"].is_string()) << "sounds were played " << d["audio"];
  EXPECT_FALSE(Loaded(mixer));
  EXPECT_FALSE(Loaded(ttf));
}

TEST(StateDumpTest, WritesAtomicallyAndReportsAnUnwritablePlace) {
  const torvane_test::ScratchDir dir;
  const std::string file = dir.Write("dump.json", "{\"frame\": 0}");
  // The hard link is a second name for the same file. A rename gives dump.json a new file and
  // leaves reader.json on the old one with frame 0, while writing in place would show frame 1
  // under both names.
  std::filesystem::create_hard_link(file, dir / "reader.json");
  torvane::app::WriteStateDump(json{{"frame", 1}}, file);
  std::ifstream in(file);
  EXPECT_EQ(json::parse(in)["frame"], 1);
  std::ifstream old(dir / "reader.json");
  EXPECT_EQ(json::parse(old)["frame"], 0) << "replaced by a rename, not written in place";
  EXPECT_THROW(torvane::app::WriteStateDump(json{}, "/nonexistent/dir/dump.json"),
               std::runtime_error);
}

}  // namespace
