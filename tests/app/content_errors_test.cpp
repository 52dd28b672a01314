// Content a user can hand the game: each fault is one line on stderr naming the file and the place,
// exit status 2, before anything runs.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "tests/app/run_command.h"

namespace fs = std::filesystem;
using nlohmann::json;

namespace {

struct BadContent {
  const char* what;
  const char* file;  // content path of the file to spoil
  std::function<void(json&)> spoil;
  std::vector<std::string> says;  // in the one line
};

size_t StageIndex(const json& scene) {
  for (size_t i = 0; i < scene["objects"].size(); ++i)
    if (scene["objects"][i]["name"] == "Stage") return i;
  throw std::logic_error("no Stage in the shipped scene");
}
json& StageSet(json& scene) {
  return scene["objects"][StageIndex(scene)]["components"][0];
}
// The JSON path of the shipped stage set's plate list.
std::string PlateList() {
  std::ifstream in(fs::path(TORVANE_SOURCE_DIR) / "content/Scenes/Ingame.json");
  return "/objects/" + std::to_string(StageIndex(json::parse(in))) + "/components/0/_plateSetDatas";
}

// The shipped content with one file replaced by a spoilt copy.
fs::path SpoiltContent(const BadContent& c, int n) {
  const fs::path src = fs::path(TORVANE_SOURCE_DIR) / "content";
  const fs::path dir = fs::path(::testing::TempDir()) / ("torvane-bad-" + std::to_string(n));
  fs::remove_all(dir);
  fs::create_directories(dir);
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
  fs::remove(file);
  std::ofstream(file) << j.dump();
  return dir;
}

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
  int n = 0;
  for (const BadContent& c : cases) {
    SCOPED_TRACE(c.what);
    const fs::path dir = SpoiltContent(c, n++);
    const std::string err = (dir / "stderr.txt").string();
    const auto r =
        torvane_test::RunCommand(std::string(TORVANE_BIN) + " --headless --frames 30 --content " +
                                 dir.string() + " " + args + " 2>" + err + " >/dev/null");
    std::ifstream in(err);
    const std::string out((std::istreambuf_iterator<char>(in)), {});
    EXPECT_EQ(r.status, 2) << out;
    const auto lines = Lines(out);
    EXPECT_EQ(lines.size(), 1u) << out;
    for (const std::string& s : c.says) EXPECT_NE(out.find(s), std::string::npos) << out;
    fs::remove_all(dir);
  }
}

// Stages that can never be finished, and what used to stop the stage only once it started.
TEST(ContentErrorsTest, AStageThatCanNeverBeFinishedIsRefusedAtLoad) {
  const char* scene = "Scenes/Ingame.json";
  const char* orders = "Data/OrderStockData.json";
  const std::string plates = PlateList();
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

}  // namespace
