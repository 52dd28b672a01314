// The golden determinism check: fixed scripts on the shipped stage must give the state dumps whose
// hashes are stored in golden_dumps.txt. Any change to what a frame does shows here, even one
// that every other test lets through. When a change is meant, bless the new dumps with:
//
//   TORVANE_BLESS=1 ctest --preset dev -R GoldenDump

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <map>
#include <sstream>
#include <string>

#include <unistd.h>

#include "app/script.h"
#include "app/state_dump.h"
#include "engine/content/content.h"
#include "engine/core/runtime.h"
#include "engine/input/input.h"

using nlohmann::json;

namespace {

constexpr const char* kGolden = TORVANE_SOURCE_DIR "/tests/app/run/golden_dumps.txt";
constexpr const char* kBless = "TORVANE_BLESS=1 ctest --preset dev -R GoldenDump";

struct GoldenRun {
  const char* name;
  int frames;
  const char* script;
};

// An idle stage, and a run of taps and a missed tap that fills the stock and loses.
const GoldenRun kRuns[] = {
    {"idle", 240, R"({"steps": []})"},
    {"taps", 480, R"({"steps": [{"frame": 10, "tap": "Layer0/PlateA/Piece0"},
                                {"frame": 20, "tap": "Layer0/PlateA/Piece1"},
                                {"frame": 40, "tapWorld": [-2.9, -1.2]},
                                {"frame": 70, "tap": "Layer0/PlateB/Piece1"},
                                {"frame": 100, "tap": "Layer0/PlateC/Piece0"},
                                {"frame": 130, "tap": "Layer1/PlateA/Piece0"},
                                {"frame": 160, "tap": "Layer1/PlateB/Piece1"}]})"},
};

// The dump as --dump-state writes it.
std::string DumpText(const GoldenRun& run) {
  engine::Application::set_contentPath(TORVANE_SOURCE_DIR "/content");
  engine::Runtime rt;
  torvane::app::Script s = torvane::app::Script::FromJson(json::parse(run.script), "golden.json");
  s.Install(rt);
  engine::InstallInputPhase(rt);
  engine::content::InstallSceneResolver();
  engine::SceneManager::LoadSceneNow("Ingame");
  for (int i = 0; i < run.frames; ++i) rt.Step(1.0f / 60);
  return torvane::app::DumpState().dump(2) + "\n";
}

// 64-bit FNV-1a: stable across compilers and standard libraries, unlike std::hash.
std::string Hash(const std::string& text) {
  std::uint64_t h = 14695981039346656037ull;
  for (unsigned char c : text) {
    h ^= c;
    h *= 1099511628211ull;
  }
  char out[17];
  std::snprintf(out, sizeof out, "%016llx", static_cast<unsigned long long>(h));
  return out;
}

// "name hash" lines; # starts a comment.
std::map<std::string, std::string> ReadGolden() {
  std::map<std::string, std::string> out;
  std::ifstream in(kGolden);
  std::string line;
  while (std::getline(in, line)) {
    if (line.empty() || line[0] == '#') continue;
    std::istringstream fields(line);
    std::string name, hash;
    if (fields >> name >> hash) out[name] = hash;
  }
  return out;
}

TEST(GoldenDumpTest, FixedScriptsOnTheShippedStageGiveTheStoredDumps) {
  std::map<std::string, std::string> actual, texts;
  for (const GoldenRun& run : kRuns) {
    const std::string text = DumpText(run);
    ASSERT_EQ(DumpText(run), text) << run.name << ": two runs of one script differ";
    actual[run.name] = Hash(text);
    texts[run.name] = text;
  }
  if (const char* bless = std::getenv("TORVANE_BLESS"); bless && std::string(bless) == "1") {
    std::ofstream out(kGolden);
    out << "# FNV-1a 64 of the state dumps of tests/app/run/golden_dump_test.cpp's runs.\n"
        << "# Re-bless after a meant change: " << kBless << "\n";
    for (const auto& [name, hash] : actual) out << name << " " << hash << "\n";
    ASSERT_TRUE(out.flush()) << "cannot write " << kGolden;
    GTEST_SKIP() << "blessed " << kGolden;
  }
  const auto stored = ReadGolden();
  for (const auto& [name, hash] : actual) {
    const auto it = stored.find(name);
    ASSERT_NE(it, stored.end()) << kGolden << " has no hash for \"" << name
                                << "\"; bless it with: " << kBless;
    if (hash == it->second) continue;
    // Kept for a look: compare it with the dump of the version before.
    const std::string kept =
        testing::TempDir() + "golden_" + name + "_" + std::to_string(::getpid()) + ".json";
    std::ofstream(kept) << texts[name];
    ADD_FAILURE() << "the state dump of the \"" << name << "\" run has drifted (hash " << hash
                  << ", stored " << it->second << "; the dump is in " << kept
                  << "). If the change is meant, re-bless: " << kBless;
  }
}

}  // namespace
