// The game executable's command line and exit status.

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include <stb_image.h>
#include <nlohmann/json.hpp>

#include "app/options.h"
#include "tests/app/run_command.h"
#include "tests/common/gl.h"
#include "tests/common/param_name.h"
#include "tests/common/scratch_dir.h"

namespace {

// Here err holds what the game wrote to stderr; its stdout is discarded.
struct RunResult {
  int status;
  std::string err;
};

// The game's exit status and its standard error.
RunResult RunTorvane(const std::string& args) {
  // The order of the redirections matters: stderr is first pointed at the pipe, then stdout is
  // sent away. The other way round, both would end in /dev/null and err would be empty.
  const auto r =
      torvane_test::RunCommand(std::string(TORVANE_BIN) + " " + args + " 2>&1 >/dev/null");
  return {r.status, r.out};
}

// Ends without a space, so whatever is appended has to start with one.
const std::string kFixtures =
    std::string("--headless --content ") + TORVANE_SOURCE_DIR "/tests/fixtures/content";

// The step and the frame count give the time in the summary: 120 frames x 0.02 s = 2.40 s. The
// real time that follows varies between runs, so the check stops before it.
TEST(RunnerTest, HeadlessFramesOnASmallSceneExitZeroWithOneSummaryLine) {
  const RunResult r = RunTorvane(kFixtures + " --scene Headless --frames 120 --fixed-dt 0.02");
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.err.rfind("torvane: headless run ended after 120 frames: game state ", 0), 0u)
      << r.err;
  EXPECT_NE(r.err.find("2.40 s of game time in "), std::string::npos) << r.err;
  // A first newline at the last position means that one line was printed and that it was ended
  // properly.
  EXPECT_EQ(r.err.find('\n'), r.err.size() - 1) << "exactly one line: " << r.err;
}

TEST(RunnerTest, HelpListsTheScenesAndEachDemoSceneRuns) {
  const auto help = torvane_test::RunCommand(std::string(TORVANE_BIN) + " --help");
  EXPECT_EQ(help.status, 0);
  // Every scene file of the content folder, the stages among them.
  const std::string scenes = help.out.substr(help.out.find("scenes:"));
  // Only the text from "scenes:" onwards is searched, so a scene name in the description of an
  // option does not count. The list comes from the folder, so a new scene file is covered without
  // an edit here.
  for (const auto& f : std::filesystem::directory_iterator(TORVANE_SOURCE_DIR "/content/Scenes"))
    EXPECT_NE(scenes.find(" " + f.path().stem().string()), std::string::npos)
        << f.path() << " in " << help.out;
  // These runs leave out kFixtures and so use the game's default content, not the test fixtures.
  for (const char* scene : {"GridSearchDemo", "WaypointDemo", "EffectsDemo"}) {
    const RunResult r = RunTorvane(std::string("--headless --frames 30 --scene ") + scene);
    EXPECT_EQ(r.status, 0) << scene << ": " << r.err;
    // Nothing but the run's closing line: no warning, no hook error.
    EXPECT_EQ(r.err.rfind("torvane: headless run ended", 0), 0u) << scene << ": " << r.err;
    EXPECT_EQ(r.err.find('\n'), r.err.size() - 1) << scene << ": " << r.err;
  }
}

// The message must give both the file and the position inside it, so that a content author can go
// straight to the faulty spot.
TEST(RunnerTest, MalformedSceneExitsTwoWithOneLineNamingTheFileAndPlace) {
  const RunResult r = RunTorvane(kFixtures + " --scene Malformed --frames 120");
  EXPECT_EQ(r.status, 2);
  EXPECT_NE(r.err.find("Scenes/Malformed.json"), std::string::npos) << r.err;
  EXPECT_NE(r.err.find("line 2, column 23"), std::string::npos) << r.err;
  EXPECT_EQ(r.err.find('\n'), r.err.size() - 1) << "exactly one line: " << r.err;
}

// One rejected command line: name labels the case, args is passed to the shell as it stands, and
// message is a fragment of the expected reason.
struct BadArgs {
  const char* name;
  const char* args;
  const char* message;
};
TORVANE_PRINT_CASE_AS_NAME(BadArgs)

class RunnerBadArgs : public ::testing::TestWithParam<BadArgs> {};

// Status 2 stands for bad input and sets these cases apart from a window or screenshot that cannot
// be had, which ends with status 1.
TEST_P(RunnerBadArgs, ExitTwoWithTheReason) {
  const RunResult r = RunTorvane(GetParam().args);
  EXPECT_EQ(r.status, 2);
  EXPECT_NE(r.err.find(GetParam().message), std::string::npos) << r.err;
}

// Only MissingContent asks for a headless run. The other cases must be refused while the arguments
// are read, before a window is tried, or they would end with status 1 on a machine without a
// display.
INSTANTIATE_TEST_SUITE_P(
    Cases, RunnerBadArgs,
    ::testing::Values(BadArgs{"FramesWithoutValue", "--frames", "--frames needs a value"},
                      BadArgs{"NegativeFrames", "--frames -3", "at least 0"},
                      BadArgs{"FixedDtNotANumber", "--fixed-dt zero", "positive number"},
                      BadArgs{"UnknownFlag", "--bogus", "unknown argument \"--bogus\""},
                      BadArgs{"SceneLeavingContent", "--scene ../x", "scene name"},
                      BadArgs{"ScreenNotWxH", "--screen 10by20", "WxH"},
                      BadArgs{"SafeAreaOfThree", "--safe-area 1,2,3", "X,Y,W,H"},
                      BadArgs{"MissingContent", "--headless --content /nonexistent",
                              "does not exist"}),
    torvane_test::ParamName);

// The counterpart of RunTorvane: it keeps stdout and drops stderr and the exit status, which suits
// a dump written to "-".
std::string Stdout(const std::string& args) {
  return torvane_test::RunCommand(std::string(TORVANE_BIN) + " " + args + " 2>/dev/null").out;
}

// The step is due at frame 3 of 10, so the run gets that far and the lookup fails in the middle of
// it, not while the file is read.
TEST(RunnerTest, AScriptStepNamingNothingExitsTwo) {
  const torvane_test::ScratchDir dir;
  const std::string script =
      dir.Write("bad_script.json", R"({"steps": [{"frame": 3, "tap": "Nowhere/Nothing"}]})");
  const RunResult r = RunTorvane(kFixtures + " --scene Headless --frames 10 --script " + script);
  EXPECT_EQ(r.status, 2);
  EXPECT_NE(r.err.find("Nowhere/Nothing"), std::string::npos) << r.err;
}

// The shipped stage switches the engine log off on its second frame; an error that ends the run
// later is not log output and still reaches stderr.
TEST(RunnerTest, AfterTheLogIsOffAnErrorThatEndsTheRunStillReachesStderr) {
  const torvane_test::ScratchDir dir;
  const std::string script = dir.Write("late_bad_script.json",
                                       R"({"steps": [{"frame": 30, "tap": "Stage/NoSuchPiece"}]})");
  // Frame 30 lies well after the log is switched off and before the run would end at 60, so the
  // error has to come out by a way that does not depend on the log.
  const RunResult r = RunTorvane("--headless --frames 60 --script " + script);
  EXPECT_EQ(r.status, 2);
  EXPECT_NE(r.err.find("Stage/NoSuchPiece"), std::string::npos) << r.err;
  EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << r.err;
}

TEST(RunnerTest, TheSameScriptGivesTheSameStateDumpTwice) {
  // Taps on the shipped stage: one piece into the order, two into the stock, a plate falls.
  const torvane_test::ScratchDir dir;
  const std::string script = dir.Write("taps.json", R"({"steps": [
      {"frame": 10, "tap": "Stage/Layer0/PlateA/Piece0"}, {"frame": 40, "tap": "Stage/Layer0/PlateA/Piece1"},
      {"frame": 70, "tap": "Stage/Layer0/PlateB/Piece1"}]})");
  const std::string args = "--headless --frames 240 --script " + script + " --dump-state -";
  const std::string first = Stdout(args);
  // These two checks come before the comparison because two empty or idle dumps would also be
  // equal. They show that a piece reached the order and that a plate fell.
  ASSERT_NE(first.find("\"currentOrderStockCount\": 1"), std::string::npos) << first.substr(0, 400);
  ASSERT_NE(first.find("\"falling\""), std::string::npos);
  EXPECT_EQ(first, Stdout(args));
}

TEST(RunnerTest, HelpListsEveryOptionAndVersionNamesTheGame) {
  const auto help = torvane_test::RunCommand(std::string(TORVANE_BIN) + " --help 2>/dev/null");
  EXPECT_EQ(help.status, 0);
  // Options are looked up one by one, so a failure names the missing flag and prints the whole
  // help text beside it.
  for (const char* flag :
       {"--headless", "--frames", "--fixed-dt", "--screen", "--safe-area", "--scene", "--content",
        "--authoring", "--script", "--dump-state", "--screenshot", "--version"})
    EXPECT_NE(help.out.find(flag), std::string::npos) << flag << " missing from:\n" << help.out;
  const auto version =
      torvane_test::RunCommand(std::string(TORVANE_BIN) + " --version 2>/dev/null");
  EXPECT_EQ(version.status, 0);
  // Only the name at the start is pinned, so a new version number needs no edit here.
  EXPECT_EQ(version.out.rfind("torvane ", 0), 0u) << version.out;
}

// A picture of a headless run, loaded; rows from the bottom.
struct Picture {
  // Four bytes per pixel, with the top row stored first as the image loader gives it.
  int w = 0, h = 0;
  std::vector<unsigned char> rgba;
  // Flips y so that 0 is the bottom row, as in screen coordinates. In a picture 200 high, y = 20
  // reads stored row 179. Nothing checks the range: x must be below w and y below h.
  const unsigned char* At(int x, int y) const { return &rgba[((h - 1 - y) * w + x) * 4]; }
};

// Runs the game headless with --screenshot; the test ends (skipped or failed) without GL.
#define HEADLESS_PICTURE(pic, dir, args)                                                  \
  do {                                                                                    \
    const std::string file = (dir) / "shot.png";                                          \
    const RunResult r = RunTorvane(kFixtures + " " + (args) + " --screenshot " + file);   \
    if (r.status == 1 && r.err.find("cannot render the screenshot") != std::string::npos) \
      TORVANE_NO_GL(r.err);                                                               \
    ASSERT_EQ(r.status, 0) << r.err;                                                      \
    int n = 0;                                                                            \
    unsigned char* px = stbi_load(file.c_str(), &(pic).w, &(pic).h, &n, 4);               \
    ASSERT_TRUE(px) << "no picture written at " << file;                                  \
    (pic).rgba.assign(px, px + (pic).w * (pic).h * 4);                                    \
    stbi_image_free(px);                                                                  \
  } while (0)

TEST(RunnerTest, AHeadlessScreenshotShowsTheLastFrameAtTheScreenSize) {
  const torvane_test::ScratchDir dir;
  Picture pic;
  // The macro must be used in the test body itself, because its checks and its way out without GL
  // end the function they stand in.
  HEADLESS_PICTURE(pic, dir, "--scene SafeArea --screen 100x200 --frames 2");
  EXPECT_EQ(pic.w, 100);
  EXPECT_EQ(pic.h, 200);
  // Index 1 is the green channel and index 0 the red one. The wide limits, above 200 and below 50,
  // leave room for small differences between renderers.
  EXPECT_GT(pic.At(50, 20)[1], 200) << "the green panel fills the screen";
  EXPECT_LT(pic.At(50, 20)[0], 50);
}

TEST(RunnerTest, TheSafeAreaKeepsSafeAreaPanelsInsideIt) {
  // The panel reaches 41 pixels above the safe area, over a status bar's lower edge.
  const torvane_test::ScratchDir dir;
  Picture pic;
  // The safe area starts at y = 50 and is 60 high, so it ends at 110, and the panel's extra 41
  // pixels reach 151. The three samples at 20, 100 and 180 lie below the area, inside it and above
  // the overhang.
  HEADLESS_PICTURE(pic, dir,
                   "--scene SafeArea --screen 100x200 --frames 2 --safe-area 0,50,100,60");
  EXPECT_LT(pic.At(50, 20)[1], 50) << "below the safe area: background";
  EXPECT_GT(pic.At(50, 100)[1], 200) << "inside: the panel";
  EXPECT_LT(pic.At(50, 180)[1], 50) << "above the area and its 41 pixels: background";
}

// Calls the parser in this process, with the arguments alone and no program name in front. The
// values differ from each other, so one stored in the wrong field would show.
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
  // Index 1 is the Y of X,Y,W,H.
  EXPECT_FLOAT_EQ((*o.safe_area)[1], 40);
  EXPECT_EQ(o.scene, "Stage2");
  EXPECT_TRUE(o.authoring);
  EXPECT_EQ(o.script, "s.json");
  EXPECT_EQ(o.dump_state, "-");
}

// SIGTERM and SIGINT end a headless run as its end would: the dump is written, the summary says
// why it stopped, exit 0.
class RunnerStopSignal : public ::testing::TestWithParam<const char*> {};

TEST_P(RunnerStopSignal, EndsTheRunWritingTheDump) {
  const std::string param = GetParam();  // the signal, and whether the run has a window
  const bool window = param.find("Window") != std::string::npos;
  // For "TERMWindow" the search gives 4 and the signal is "TERM". For plain "TERM" it gives npos,
  // and substr then takes the whole text.
  const std::string sig = param.substr(0, param.find("Window"));
  const torvane_test::ScratchDir dir;
  const std::string dump = dir / ("stopped_" + sig + ".json");
  // Signal once the game has its handler (bit 15 or 2 of SigCgt), not while it is still starting;
  // a game that ignores the signal is killed after a minute.
  const int bit = sig == "TERM" ? 15 : 2;
  // The game runs in the background with far more frames than it could finish, so only the signal
  // ends it. Signal n is bit n - 1 of the mask, so TERM is tested with a shift of 14 and INT with
  // a shift of 1. Waiting for the handler matters most for INT, which a shell without job control
  // sets to ignored in background commands. The final wait hands the game's own status to the
  // test, and a forced kill gives a status other than 0.
  const std::string cmd =
      (window ? std::string("env SDL_VIDEODRIVER=offscreen ") + TORVANE_BIN
              : std::string(TORVANE_BIN) + " --headless") +
      " --frames 100000000 --dump-state " + dump +
      " 2>&1 >/dev/null & pid=$!\n"
      "for i in $(seq 1000); do\n"
      "  m=$(sed -n 's/^SigCgt:[[:space:]]*//p' /proc/$pid/status)\n"
      "  [ $(( 0x$m >> " +
      std::to_string(bit - 1) +
      " & 1 )) = 1 ] && break\n"
      "  sleep 0.01\n"
      "done\n"
      "sleep 0.2; kill -" +
      sig +
      " $pid\n"
      "for i in $(seq 600); do kill -0 $pid 2>/dev/null || break; sleep 0.1; done\n"
      "kill -9 $pid 2>/dev/null; wait $pid";
  const auto r = torvane_test::RunCommand(cmd);
  EXPECT_EQ(r.status, 0) << r.out;
  // The summary line is checked for headless runs alone; a window run may print other lines, such
  // as the warning about a missing sound device.
  if (!window) {
    EXPECT_EQ(r.out.rfind("torvane: headless run stopped by SIG" + sig + " after ", 0), 0u)
        << r.out;
    EXPECT_EQ(r.out.find('\n'), r.out.size() - 1) << "exactly one line: " << r.out;
  }
  std::ifstream in(dump);
  std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  // Looks for one key that a state dump has. A missing file leaves the text empty and fails here.
  EXPECT_NE(text.find("\"gameState\""), std::string::npos) << "the dump was written";
}

// The parameter doubles as the test's name, so a new value may hold only letters and digits.
INSTANTIATE_TEST_SUITE_P(Signals, RunnerStopSignal,
                         ::testing::Values("TERM", "INT", "TERMWindow", "INTWindow"),
                         [](const auto& info) { return std::string(info.param); });

// An output that cannot be written is one line with the reason, exit 2, whatever the output.
struct BadOutput {
  // The label of the case in the test's name.
  const char* name;
  const char* args;     // shell redirections included
  const char* message;  // the whole line after "torvane: "
};
TORVANE_PRINT_CASE_AS_NAME(BadOutput)

class RunnerBadOutput : public ::testing::TestWithParam<BadOutput> {};

// The whole output is compared, not a fragment, so a run whose output failed must not print its
// usual summary line as well.
TEST_P(RunnerBadOutput, OneLineWithTheReasonExitTwo) {
  // The case's arguments come last, so that the redirections in them apply to the finished command
  // line.
  const auto r = torvane_test::RunCommand(std::string(TORVANE_BIN) + " " + kFixtures +
                                          " --scene Headless --frames 5 " + GetParam().args);
  // Only the screenshot case can need GL. Without it the run ends with status 1 before it tries to
  // write the picture, which says nothing about the output error.
  if (r.status == 1 && r.out.find("cannot render the screenshot") != std::string::npos)
    TORVANE_NO_GL(r.out);
  EXPECT_EQ(r.status, 2) << r.out;
  EXPECT_EQ(r.out, std::string("torvane: ") + GetParam().message + "\n");
}

// Each case points stderr at the pipe before it changes stdout, so the message survives when
// stdout is full or closed. Writes to /dev/full fail with "No space left on device", which stands
// in for a full disk, and >&- starts the game with stdout closed.
INSTANTIATE_TEST_SUITE_P(
    Cases, RunnerBadOutput,
    ::testing::Values(
        BadOutput{"FullStdout", "--dump-state - 2>&1 >/dev/full",
                  "cannot write the state dump to standard output: No space left on device"},
        BadOutput{"ClosedStdout", "--dump-state - 2>&1 >&-",
                  "cannot write the state dump to standard output: it is closed"},
        BadOutput{"DumpInNoFolder", "--dump-state /nonexistent/d.json 2>&1 >/dev/null",
                  "cannot write the state dump /nonexistent/d.json: No such file or directory"},
        BadOutput{"DumpOnFullDevice", "--dump-state /dev/full 2>&1 >/dev/null",
                  "cannot write the state dump /dev/full: No space left on device"},
        BadOutput{"ScreenshotInNoFolder", "--screenshot /nonexistent/s.png 2>&1 >/dev/null",
                  "cannot write the screenshot /nonexistent/s.png: No such file or directory"}),
    [](const auto& info) { return std::string(info.param.name); });

// Window runs, started with no display in the environment.
std::string NoDisplay() {
  // SDL_VIDEODRIVER is removed along with the display variables, because a driver such as
  // offscreen set by the caller would let the window open after all.
  return std::string("env -u DISPLAY -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER ") + TORVANE_BIN;
}

TEST(RunnerTest, AWindowRunWithNoDisplaySaysSoInOneLineAndExitsOne) {
  const auto r = torvane_test::RunCommand(NoDisplay() + " --frames 5 2>&1 >/dev/null");
  // Status 1 means that the machine cannot show a window, as opposed to 2 for bad input. Other
  // tests here rely on that difference when they decide to skip.
  EXPECT_EQ(r.status, 1) << r.out;
  EXPECT_EQ(r.out.rfind("torvane: no display to open a window on; run with --headless", 0), 0u)
      << r.out;
  EXPECT_EQ(r.out.find('\n'), r.out.size() - 1) << "exactly one line: " << r.out;
}

TEST(RunnerTest, AWindowRunStartsQuietlyWithAtMostOneWarningForNoSoundDevice) {
  // The invisible window on the shipped stage, whose music opens the sound device.
  const auto r = torvane_test::RunCommand(
      std::string("env -u DISPLAY -u WAYLAND_DISPLAY SDL_VIDEODRIVER=offscreen ") + TORVANE_BIN +
      " --frames 30 2>&1 >/dev/null");
  // Must come before the status check: a machine that cannot open even the offscreen window is a
  // reason to end the test early, not a failure of the quiet start.
  if (r.status == 1 && r.out.find("use --headless") != std::string::npos) TORVANE_NO_GL(r.out);
  EXPECT_EQ(r.status, 0) << r.out;
  // Silence is the normal result on a machine with a sound device, so the single warning is
  // checked only when something was printed.
  if (!r.out.empty()) {
    EXPECT_EQ(r.out.rfind("[warning] no sound device (", 0), 0u) << r.out;
    EXPECT_EQ(r.out.find('\n'), r.out.size() - 1) << "one line at most: " << r.out;
  }
}

// A window resumes the stage the player reached and a headless run plays the stage it is told,
// stage 1 by default, whatever is stored.
TEST(RunnerTest, AWindowResumesTheStoredStageAndAHeadlessRunPlaysTheStageItIsTold) {
  const torvane_test::ScratchDir scratch;
  // This folder is given to the game as XDG_DATA_HOME, so the runs read the prefs file written
  // here and leave the user's own progress alone.
  const std::string dir = scratch.path().string();
  std::filesystem::create_directories(dir + "/torvane");
  std::ofstream(dir + "/torvane/prefs.json") << "{\"Ingame\": 2}\n";
  std::string no_window;  // the window run's line, when no window could be opened
  // Plays three frames and returns the number of pieces in the dump, which serves as the mark of
  // the stage that was loaded. Gives -1 when no window could be opened or the dump is not valid
  // JSON. The window failure is handed out through no_window, because the test has to end there
  // and not just this lambda.
  auto pieces = [&](const std::string& args) {
    const std::string dump = dir + "/dump.json";
    const auto r = torvane_test::RunCommand(
        "env -u DISPLAY -u WAYLAND_DISPLAY XDG_DATA_HOME=" + dir + " SDL_VIDEODRIVER=offscreen " +
        TORVANE_BIN + " " + args + " --frames 3 --dump-state " + dump + " 2>&1 >/dev/null");
    if (r.status == 1 && r.out.find("use --headless") != std::string::npos) {
      no_window = r.out;
      return -1;
    }
    EXPECT_EQ(r.status, 0) << args << ": " << r.out;
    std::ifstream in(dump);
    std::stringstream ss;
    ss << in.rdbuf();
    // With exceptions turned off, a missing or broken dump gives a discarded value instead of a
    // throw out of the lambda.
    const auto j = nlohmann::json::parse(ss.str(), nullptr, false);
    return j.is_discarded() ? -1 : static_cast<int>(j["pieces"].size());
  };
  const int stage1 = pieces("--headless");
  const int stage2 = pieces("--headless --stage 2");
  EXPECT_GT(stage1, 0);
  // The later checks tell the stages apart by piece count alone, so they mean something only while
  // stages 1 and 2 have different counts.
  EXPECT_NE(stage1, stage2) << "stage 2 is another stage";
  // The file is read back before the window run, since a window run is allowed to store progress
  // and would blur what the headless runs did.
  std::ifstream prefs(dir + "/torvane/prefs.json");
  std::stringstream ss;
  ss << prefs.rdbuf();
  EXPECT_EQ(ss.str(), "{\"Ingame\": 2}\n") << "headless runs store no progress";
  // No arguments means a window run, which has to find its stage in the prefs file.
  const int resumed = pieces("");
  // The headless checks above have already run by this point, so a machine without GL loses only
  // the part about the window.
  if (!no_window.empty()) TORVANE_NO_GL(no_window);
  EXPECT_EQ(resumed, stage2) << "the window resumes the stored stage";
  // Repeated after the window run: with stage 2 stored, a headless run without --stage still has
  // to load stage 1.
  EXPECT_EQ(pieces("--headless"), stage1) << "headless runs read no progress";

  // A stage number past the last one is bad input and ends with status 2, and the message goes on
  // to say what the game has. Only its fixed beginning is checked, so adding a stage needs no edit
  // here.
  const RunResult bad = RunTorvane("--headless --stage 99");
  EXPECT_EQ(bad.status, 2);
  EXPECT_NE(bad.err.find("--stage 99: the game has "), std::string::npos) << bad.err;
}

}  // namespace
