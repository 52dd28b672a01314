// Content a user can hand the game: each fault is one line on stderr naming the file and the place,
// exit status 2, before anything runs.

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "tests/app/run_command.h"
#include "tests/common/scratch_dir.h"

namespace fs = std::filesystem;
using nlohmann::json;

namespace {

// One fault to try: spoil edits a parsed copy of the file, and every fragment in says has to
// appear in what the game prints.
struct BadContent {
  const char* what;
  const char* file;  // content path of the file to spoil
  std::function<void(json&)> spoil;
  std::vector<std::string> says;  // in the one line
};

// Looks through the top-level objects only. Throwing when the name is gone stops the test, instead
// of letting a case spoil some other object.
size_t StageIndex(const json& scene) {
  for (size_t i = 0; i < scene["objects"].size(); ++i)
    if (scene["objects"][i]["name"] == "Stage") return i;
  throw std::logic_error("no Stage in the shipped scene");
}
json& StageSetObject(json& scene) {
  return scene["objects"][StageIndex(scene)];
}
// Relies on the stage set being the object's first component. PlateList spells out the same
// position as /components/0, so the two have to change together.
json& StageSet(json& scene) {
  return StageSetObject(scene)["components"][0];
}
// The JSON path of the shipped stage set's plate list.
std::string PlateList() {
  // The index is looked up in the shipped scene rather than written down, so objects added before
  // the stage do not break the expected paths.
  std::ifstream in(fs::path(TORVANE_SOURCE_DIR) / "content/Scenes/Ingame.json");
  return "/objects/" + std::to_string(StageIndex(json::parse(in))) + "/components/0/_plateSetDatas";
}

// The shipped content with one file replaced by a spoilt copy, in a folder of its own.
void SpoilContent(const BadContent& c, const fs::path& dir) {
  const fs::path src = fs::path(TORVANE_SOURCE_DIR) / "content";
  // These folders are real and hold one link per file, so that a single link can be swapped for
  // the spoilt copy. Resources is linked whole because its files are left alone.
  for (const char* sub : {"Scenes", "Templates", "Data"}) {
    fs::create_directories(dir / sub);
    for (const auto& e : fs::directory_iterator(src / sub))
      fs::create_symlink(e.path(), dir / sub / e.path().filename());
  }
  fs::create_directory_symlink(src / "Resources", dir / "Resources");
  const fs::path file = dir / c.file;
  std::ifstream in(src / c.file);
  json j = json::parse(in);
  c.spoil(j);
  // Placeholders for what a JSON value cannot hold: "__1e400__" becomes that number, "__NEST__"
  // an object nested 20,000 deep.
  std::string text = j.dump();
  // The search resumes after the inserted text, so a replacement is not itself searched for
  // further matches.
  auto put = [&text](const std::string& from, const std::string& to) {
    for (size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size()))
      text.replace(at, from.size(), to);
  };
  // The quotes are part of the match, so a bare number is left in the file. It has to be put in as
  // text because 1e400 is far beyond the largest double, about 1.8e308.
  put("\"__1e400__\"", "1e400");
  std::string nest;
  // Each level opens an object and its children array, and the second loop closes both, so the
  // text stays well-formed and its depth is the only fault.
  for (int i = 0; i < 20000; ++i) nest += "{\"name\": \"n\", \"children\": [";
  nest += "{\"name\": \"leaf\"}";
  for (int i = 0; i < 20000; ++i) nest += "]}";
  put("\"__NEST__\"", nest);
  // The link has to go first: opening it for writing would follow it and overwrite the shipped
  // file.
  fs::remove(file);
  std::ofstream(file) << text;
}

// A closing newline does not add an empty line: "a\n" gives one line and "a\n\n" gives two. Text
// without a final newline still counts as a line, and empty text gives none.
std::vector<std::string> Lines(const std::string& s) {
  std::vector<std::string> out;
  size_t from = 0;
  while (from < s.size()) {
    const size_t nl = s.find('\n', from);
    out.push_back(s.substr(from, nl == std::string::npos ? std::string::npos : nl - from));
    if (nl == std::string::npos) break;
    from = nl + 1;
  }
  return out;
}

void ExpectRefused(const std::vector<BadContent>& cases, const std::string& args = "") {
  for (const BadContent& c : cases) {
    // Names the case in each failure message. The checks below are non-fatal, so one failing case
    // does not keep the later ones from running.
    SCOPED_TRACE(c.what);
    // A new folder for each case, so one fault cannot carry over into the next.
    const torvane_test::ScratchDir scratch;
    const fs::path dir = scratch.path();
    SpoilContent(c, dir);
    const std::string err = (dir / "stderr.txt").string();
    // The frame limit ends a run that accepts the faulty content, which then fails on its exit
    // status.
    const auto r =
        torvane_test::RunCommand(std::string(TORVANE_BIN) + " --headless --frames 30 --content " +
                                 dir.string() + " " + args + " 2>" + err + " >/dev/null");
    std::ifstream in(err);
    const std::string out((std::istreambuf_iterator<char>(in)), {});
    EXPECT_EQ(r.status, 2) << out;
    const auto lines = Lines(out);
    // A refusal followed by further messages would pass the search for fragments below, so the
    // number of lines is checked separately.
    EXPECT_EQ(lines.size(), 1u) << out;
    for (const std::string& s : c.says) EXPECT_NE(out.find(s), std::string::npos) << out;
  }
}

// Stages that can never be finished, and what used to stop the stage only once it started.
TEST(ContentErrorsTest, AStageThatCanNeverBeFinishedIsRefusedAtLoad) {
  const char* scene = "Scenes/Ingame.json";
  const char* orders = "Data/OrderStockData.json";
  const std::string plates = PlateList();
  // The first case spoils the order data but expects the scene's name, because a shortage is
  // reported at the plate list. Faults within the order data, such as no slots or no orders, name
  // the data file instead.
  ExpectRefused({
      {"an order wants more pieces of a kind than the plates hold",
       orders,
       [](json& d) { d["Orders"][0]["PieceCount"] = 40; },
       {scene, plates, "kind 0", "can never be finished"}},
      {"a stock of no slots",
       orders,
       [](json& d) { d["StockCount"] = 0; },
       {orders, "/StockCount", "can never be finished"}},
      {"a stage without plates",
       scene,
       [](json& s) { StageSet(s)["_plateSetDatas"] = json::array(); },
       {scene, plates, "no plate"}},
      {"no orders",
       orders,
       [](json& d) { d["Orders"] = json::array(); },
       {orders, "/Orders", "at least one order"}},
      {"a null PlateVM",
       scene,
       [](json& s) { StageSet(s)["_plateSetDatas"][2]["PlateVM"] = nullptr; },
       {scene, plates + "/2/PlateVM", "PlateVM"}},
      {"a null entry in PieceVMs",
       scene,
       [](json& s) { StageSet(s)["_plateSetDatas"][1]["PieceVMs"][1] = nullptr; },
       {scene, plates + "/1/PieceVMs/1", "PieceVM"}},
  });
}

// Follows the first child three times: from the stage to a layer, to a plate root, to the plate
// itself.
json& Plate(json& scene) {
  return StageSetObject(scene)["children"][0]["children"][0]["children"][0];
}

// What a user can hand the game that used to abort, crash, wrap or stall it.
TEST(ContentErrorsTest, OutOfRangeDeepAndHugeContentIsRefusedAtLoad) {
  // Several values lie just outside a type's range: 4294967296 is 2^32, which would wrap to 0 in
  // 32 bits, and 1e39 fits a double but not a float, whose largest value is about 3.4e38.
  const char* scene = "Scenes/Ingame.json";
  const char* orders = "Data/OrderStockData.json";
  // Where a fault is reported depends on when it is found. 1e400 already fails while the text is
  // parsed, so the scene case expects a line and column, and the line is 1 because dump() writes
  // everything on one line. 1e39 parses, so it is reported by its path in the document.
  ExpectRefused({
      {"a number beyond double range in a scene",
       scene,
       [](json& s) { StageSet(s)["_layerDistance"] = "__1e400__"; },
       {scene, "line 1, column", "1e400", "beyond the range of a double"}},
      {"a number beyond double range in a template",
       "Templates/Piece0.json",
       [](json& t) { t["components"][0]["_pieceId"] = "__1e400__"; },
       {"Templates/Piece0.json", "1e400"}},
      {"a number beyond double range in a data asset",
       "Data/ParameterData.json",
       [](json& d) { d["DurationRate"] = "__1e400__"; },
       {"Data/ParameterData.json", "1e400"}},
      {"a body placed beyond float range",
       scene,
       [](json& s) { Plate(s)["transform"]["position"][0] = 1e39; },
       {scene, "/transform/position/0", "beyond the range of a float"}},
      {"a tuned value beyond float range",
       "Data/ParameterData.json",
       [](json& d) { d["PlateHangGravityScale"] = 1e39; },
       {"Data/ParameterData.json", "/PlateHangGravityScale", "beyond the range of a float"}},
      {"20,000 levels of nested objects",
       scene,
       [](json& s) { s["objects"].push_back("__NEST__"); },
       {scene, "/children/0/children/0", "nested deeper than"}},
      {"a layer beyond 32 bits",
       scene,
       [](json& s) { Plate(s)["layer"] = 4294967296LL; },
       {scene, "/layer", "4294967296"}},
      {"an id of 2^64-1",
       scene,
       [](json& s) { Plate(s)["id"] = 18446744073709551615ULL; },
       {scene, "/id", "18446744073709551615"}},
      {"a stock of 2^31-1 slots",
       orders,
       [](json& d) { d["StockCount"] = 2147483647; },
       {orders, "/StockCount", "at most 100"}},
      {"a million orders",
       orders,
       [](json& d) {
         // Copied by value, since the next statement replaces the array that holds the original.
         const json first = d["Orders"][0];
         d["Orders"] = json::array();
         // 1001 copies are one more than the limit of 1000 named in the expected message.
         for (int i = 0; i < 1001; ++i) d["Orders"].push_back(first);
       },
       {orders, "/Orders", "1001 elements; at most 1000"}},
      {"a 20,000-point collider outline",
       "Templates/Piece0.json",
       [](json& t) {
         json pts = json::array();
         // The points are spread evenly around a circle of radius 0.29, so the outline is an
         // ordinary shape with too many points.
         for (int i = 0; i < 20000; ++i) {
           const double a = 6.283185307 * i / 20000;
           pts.push_back({0.29 * std::cos(a), 0.29 * std::sin(a)});
         }
         t["components"][3]["points"] = pts;
       },
       {"Templates/Piece0.json", "/components/3/points", "at most"}},
      {"a 20,000-point mesh outline",
       "Templates/PlateRect.json",
       [](json& t) {
         // The mesh component is found by its type, so this case does not depend on the order of
         // components in the template.
         for (json& c : t["components"])
           if (c["type"] == "MeshFilter") {
             json pts = json::array();
             for (int i = 0; i < 20000; ++i) {
               const double a = 6.283185307 * i / 20000;
               pts.push_back({1.6 * std::cos(a), 0.7 * std::sin(a)});
             }
             c["outline"] = pts;
           }
       },
       {"Templates/PlateRect.json", "/outline", "20000 elements; at most 1024"}},
  });
}

// Scripts are content too: a number beyond range, and frames near the largest int.
TEST(ContentErrorsTest, ScriptsOutOfRangeAreRefused) {
  // The scripts are kept as text because a JSON value could not carry 1e400.
  struct Case {
    const char* what;
    std::string text;
    std::string says;
  };
  // 2147483647 is the largest 32-bit int and is refused although it fits; 2147483648 is one more
  // and does not fit.
  const std::vector<Case> cases = {
      {"a number beyond double range", R"({"steps": [{"frame": 1, "tapWorld": [1e400, 0]}]})",
       "1e400"},
      {"a frame at the largest int", R"({"steps": [{"frame": 2147483647, "key": "Q"}]})",
       "steps/0"},
      {"a frame past the largest int", R"({"steps": [{"frame": 2147483648, "key": "Q"}]})",
       "steps/0"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const torvane_test::ScratchDir scratch;
    const fs::path file = scratch / "script.json";
    std::ofstream(file) << c.text;
    const std::string err = scratch / "stderr.txt";
    // No content folder is given, so the script is the only input the case supplies.
    const auto r =
        torvane_test::RunCommand(std::string(TORVANE_BIN) + " --headless --frames 3 --script " +
                                 file.string() + " 2>" + err + " >/dev/null");
    std::ifstream in(err);
    const std::string out((std::istreambuf_iterator<char>(in)), {});
    EXPECT_EQ(r.status, 2) << out;
    EXPECT_EQ(Lines(out).size(), 1u) << out;
    // The message has to give the script's full path, not just its file name.
    EXPECT_NE(out.find(file.string()), std::string::npos) << out;
    EXPECT_NE(out.find(c.says), std::string::npos) << out;
  }
}

}  // namespace
