// The game executable's command line and exit status.

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <string>

#include "app/options.h"
#include "tests/app/run_command.h"

namespace {

struct RunResult {
  int status;
  std::string err;
};

// The game's exit status and its standard error.
RunResult RunTorvane(const std::string& args) {
  const auto r =
      torvane_test::RunCommand(std::string(TORVANE_BIN) + " " + args + " 2>&1 >/dev/null");
  return {r.status, r.out};
}

const std::string kFixtures =
    std::string("--headless --content ") + TORVANE_SOURCE_DIR "/tests/fixtures/content";

TEST(RunnerTest, HeadlessFramesOnASmallSceneExitZero) {
  const RunResult r = RunTorvane(kFixtures + " --scene Headless --frames 120 --fixed-dt 0.02");
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.err, "");
}

TEST(RunnerTest, MalformedSceneExitsTwoWithOneLineNamingTheFileAndPlace) {
  const RunResult r = RunTorvane(kFixtures + " --scene Malformed --frames 120");
  EXPECT_EQ(r.status, 2);
  EXPECT_NE(r.err.find("Scenes/Malformed.json"), std::string::npos) << r.err;
  EXPECT_NE(r.err.find("line 2, column 23"), std::string::npos) << r.err;
  EXPECT_EQ(r.err.find('\n'), r.err.size() - 1) << "exactly one line: " << r.err;
}

struct BadArgs {
  const char* args;
  const char* message;
};

class RunnerBadArgs : public ::testing::TestWithParam<BadArgs> {};

TEST_P(RunnerBadArgs, ExitTwoWithTheReason) {
  const RunResult r = RunTorvane(GetParam().args);
  EXPECT_EQ(r.status, 2);
  EXPECT_NE(r.err.find(GetParam().message), std::string::npos) << r.err;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, RunnerBadArgs,
    ::testing::Values(BadArgs{"--frames", "--frames needs a value"},
                      BadArgs{"--frames -3", "at least 0"},
                      BadArgs{"--fixed-dt zero", "positive number"},
                      BadArgs{"--bogus", "unknown argument \"--bogus\""},
                      BadArgs{"--scene ../x", "scene name"}, BadArgs{"--screen 10by20", "WxH"},
                      BadArgs{"--safe-area 1,2,3", "X,Y,W,H"},
                      BadArgs{"--headless --content /nonexistent", "does not exist"}));

std::string WriteTemp(const std::string& name, const std::string& text) {
  const std::string path = ::testing::TempDir() + "/" + name;
  FILE* f = fopen(path.c_str(), "w");
  fputs(text.c_str(), f);
  fclose(f);
  return path;
}

std::string Stdout(const std::string& args) {
  return torvane_test::RunCommand(std::string(TORVANE_BIN) + " " + args + " 2>/dev/null").out;
}

TEST(RunnerTest, AScriptStepNamingNothingExitsTwo) {
  const std::string script =
      WriteTemp("bad_script.json", R"({"steps": [{"frame": 3, "tap": "Nowhere/Nothing"}]})");
  const RunResult r = RunTorvane(kFixtures + " --scene Headless --frames 10 --script " + script);
  EXPECT_EQ(r.status, 2);
  EXPECT_NE(r.err.find("Nowhere/Nothing"), std::string::npos) << r.err;
}

// The shipped stage switches the engine log off on its second frame; an error that ends the run
// later is not log output and still reaches stderr.
TEST(RunnerTest, AfterTheLogIsOffAnErrorThatEndsTheRunStillReachesStderr) {
  const std::string script = WriteTemp("late_bad_script.json",
                                       R"({"steps": [{"frame": 30, "tap": "Stage/NoSuchPiece"}]})");
  const RunResult r = RunTorvane("--headless --frames 60 --script " + script);
  EXPECT_EQ(r.status, 2);
  EXPECT_NE(r.err.find("Stage/NoSuchPiece"), std::string::npos) << r.err;
  EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << r.err;
}

TEST(RunnerTest, TheSameScriptGivesTheSameStateDumpTwice) {
  // Taps on the shipped stage: one piece into the order, two into the stock, a plate falls.
  const std::string script = WriteTemp("taps.json", R"({"steps": [
      {"frame": 10, "tap": "Stage/Layer0/PlateA/Piece0"}, {"frame": 40, "tap": "Stage/Layer0/PlateA/Piece1"},
      {"frame": 70, "tap": "Stage/Layer0/PlateB/Piece1"}]})");
  const std::string args = "--headless --frames 240 --script " + script + " --dump-state -";
  const std::string first = Stdout(args);
  ASSERT_NE(first.find("\"currentOrderStockCount\": 1"), std::string::npos) << first.substr(0, 400);
  ASSERT_NE(first.find("\"falling\""), std::string::npos);
  EXPECT_EQ(first, Stdout(args));
}

TEST(RunnerTest, HelpAndVersionExitZero) {
  EXPECT_EQ(RunTorvane("--help").status, 0);
  EXPECT_EQ(RunTorvane("--version").status, 0);
}

TEST(OptionsTest, ParsesEveryFlag) {
  const auto o =
      torvane::app::ParseOptions({"--headless", "--frames", "5", "--fixed-dt", "0.05", "--screen",
                                  "720x1280", "--safe-area", "0,40,720,1200", "--scene", "Stage2",
                                  "--authoring", "--script", "s.json", "--dump-state", "-"});
  EXPECT_TRUE(o.headless);
  EXPECT_EQ(o.frames, 5);
  EXPECT_FLOAT_EQ(o.fixed_dt, 0.05f);
  EXPECT_EQ(o.screen_w, 720);
  EXPECT_EQ(o.screen_h, 1280);
  ASSERT_TRUE(o.safe_area.has_value());
  EXPECT_FLOAT_EQ((*o.safe_area)[1], 40);
  EXPECT_EQ(o.scene, "Stage2");
  EXPECT_TRUE(o.authoring);
  EXPECT_EQ(o.script, "s.json");
  EXPECT_EQ(o.dump_state, "-");
}

}  // namespace
