// Scripted runs: the script format and its errors, when taps and keys reach the frame's input,
// and how named objects are found.

#include <gtest/gtest.h>

#include <vector>

#include "app/script.h"
#include "engine/core/runtime.h"
#include "engine/core/scene.h"
#include "engine/input/input.h"
#include "tests/common/param_name.h"
#include "tests/common/scratch_dir.h"

using nlohmann::json;
using torvane::app::Script;
using torvane::app::ScriptError;

namespace {

// One rejected script: name labels the test case, text is the JSON, and message is a fragment that
// the error must contain.
struct BadScript {
  const char* name;
  const char* text;
  const char* message;
};
TORVANE_PRINT_CASE_AS_NAME(BadScript)

class ScriptFormatTest : public ::testing::TestWithParam<BadScript> {};

// The texts are valid JSON, so json::parse passes and the error has to come from the script format
// check. The second argument of FromJson only labels the source; no run.json is read.
TEST_P(ScriptFormatTest, BadScriptsNameTheFileAndTheStep) {
  try {
    Script::FromJson(json::parse(GetParam().text), "run.json");
    FAIL() << "accepted " << GetParam().text;
  } catch (const ScriptError& e) {
    const std::string msg = e.what();
    // Searching backwards from position 0 can match only at the start, so this is a prefix check.
    EXPECT_EQ(msg.rfind("run.json: ", 0), 0u) << msg;
    EXPECT_NE(msg.find(GetParam().message), std::string::npos) << msg;
    EXPECT_EQ(msg.find('\n'), std::string::npos) << msg;
  }
}

// In FirstOfTwoBad both steps are wrong: the first has no action and the second has a point with
// one number. Expecting steps/0 pins that the earliest bad step is the one reported.
INSTANTIATE_TEST_SUITE_P(
    Cases, ScriptFormatTest,
    ::testing::Values(
        BadScript{"NotAnObject", R"([1, 2])", "expected {\"steps\""},
        BadScript{"NoFrame", R"({"steps": [{"tap": "A"}]})", "steps/0: \"frame\""},
        BadScript{"FrameZero", R"({"steps": [{"frame": 0, "tap": "A"}]})", "from 1 to"},
        BadScript{"TwoActions", R"({"steps": [{"frame": 2, "tap": "A", "key": "Q"}]})",
                  "exactly one of"},
        BadScript{"NoAction", R"({"steps": [{"frame": 2}]})", "exactly one of"},
        BadScript{"UnknownKey", R"({"steps": [{"frame": 2, "key": "Banana"}]})", "unknown key"},
        BadScript{"FirstOfTwoBad", R"({"steps": [{"frame": 1}, {"frame": 2, "tapWorld": [1]}]})",
                  "steps/0"},
        BadScript{"TapScreenNotAPoint", R"({"steps": [{"frame": 2, "tapScreen": [1, "a"]}]})",
                  "steps/0/tapScreen: expected [x, y]"}),
    torvane_test::ParamName);

TEST(ScriptFileTest, MissingAndMalformedFilesAreOneLineErrors) {
  EXPECT_THROW(Script::FromFile("/nonexistent/run.json"), ScriptError);
  const torvane_test::ScratchDir dir;
  // The text stops inside the array, so the JSON parser fails before any check of the script
  // format.
  const std::string bad = dir.Write("bad_script.json", "{\"steps\": [");
  try {
    Script::FromFile(bad);
    FAIL();
  } catch (const ScriptError& e) {
    EXPECT_NE(std::string(e.what()).find(bad + ": malformed JSON: parse error"), std::string::npos)
        << e.what();
  }
}

// Records the pointer and key state that game code sees in each frame.
class Probe : public engine::Behaviour {
 public:
  // One frame's view of the input: down and up are the edges of mouse button 0, held is its level,
  // and key is the press edge of Q.
  struct Seen {
    int frame;
    bool down, held, up, key;
    engine::Vector3 pos;
  };
  std::vector<Seen> seen;
  void OnUpdate() override {
    // One entry is added per update, so with stepping from frame 1 the entry seen[i] belongs to
    // frame i + 1.
    seen.push_back({engine::Time::frameCount(), engine::Input::GetMouseButtonDown(0),
                    engine::Input::GetMouseButton(0), engine::Input::GetMouseButtonUp(0),
                    engine::Input::GetKeyDown(engine::KeyCode::Q), engine::Input::mousePosition()});
  }
};

class ScriptRunTest : public ::testing::Test {
 protected:
  // Builds a root named Board with Layer0/Piece at (3, 4, 0) and two children that share the name
  // Twin, which gives the lookup tests one unique and one ambiguous name. The scene has no camera,
  // so scripts need the projection that Load sets.
  ScriptRunTest() {
    engine::InstallInputPhase(rt);
    engine::SceneManager::RegisterScene("ScriptScene", [](engine::Scene& s) {
      auto board = std::make_unique<engine::SceneObject>("Board");
      auto& layer = board->AddChild(std::make_unique<engine::SceneObject>("Layer0"));
      auto& piece = layer.AddChild(std::make_unique<engine::SceneObject>("Piece"));
      piece.transform().set_position({3, 4, 0});
      board->AddChild(std::make_unique<engine::SceneObject>("Twin"));
      board->AddChild(std::make_unique<engine::SceneObject>("Twin"));
      s.AddRoot(std::move(board));
    });
    engine::SceneManager::LoadSceneNow("ScriptScene");
    probe = &engine::CreateObject("Probe").AddComponent<Probe>();
  }
  // Call this after the fixture is built. The second projection function finds no screen point for
  // any object, so only steps that go through world points can be placed on the screen here.
  Script Load(const char* text) {
    Script s = Script::FromJson(json::parse(text), "run.json");
    // World points seen through a camera that maps (x, y) to (100x, 10y) pixels.
    s.set_projection({[](engine::Vector3 w) -> std::optional<engine::Vector2> {
                        return engine::Vector2{100 * w.x, 10 * w.y};
                      },
                      [](engine::SceneObject&) { return std::optional<engine::Vector2>{}; }});
    return s;
  }
  engine::Runtime rt;
  Probe* probe = nullptr;
};

TEST_F(ScriptRunTest, TapPressesInItsFrameAndReleasesInTheNext) {
  Script s = Load(R"({"steps": [{"frame": 3, "tap": "Layer0/Piece"}, {"frame": 5, "key": "Q"},
                                {"frame": 6, "tapScreen": [7, 8]}, {"frame": 7, "tapWorld": [1, 2]}]})");
  // The last step presses in frame 7 and its release needs one more frame, so the script ends at
  // 8.
  EXPECT_EQ(s.lastFrame(), 8);
  // The runtime is a fixture member and outlives the local script, so the hook is removed before
  // the script goes out of scope.
  auto hook = s.Install(rt);
  // Nine steps go one frame past the last release, so a stray press or release in frame 9 would
  // show in the lists.
  for (int i = 0; i < 9; ++i) rt.Step(0.02f);
  rt.RemoveHook(hook);
  ASSERT_EQ(probe->seen.size(), 9u);
  std::vector<int> downs, ups, keys;
  for (const auto& f : probe->seen) {
    if (f.down) downs.push_back(f.frame);
    if (f.up) ups.push_back(f.frame);
    if (f.key) keys.push_back(f.frame);
  }
  // The tap at 6 is released in 7, the same frame in which the next tap presses. Frame 7 therefore
  // appears in both downs and ups.
  EXPECT_EQ(downs, (std::vector<int>{3, 6, 7}));
  EXPECT_EQ(ups, (std::vector<int>{4, 7, 8}));
  EXPECT_EQ(keys, (std::vector<int>{5}));
  // Index 2 is frame 3. The piece at (3, 4) maps to (100 x 3, 10 x 4) = (300, 40).
  EXPECT_EQ(probe->seen[2].pos, engine::Vector3(300, 40, 0)) << "the named object's position";
  EXPECT_TRUE(probe->seen[2].held);
  EXPECT_EQ(probe->seen[5].pos, engine::Vector3(7, 8, 0));
  // The world point (1, 2) maps to (100, 20), while the tapScreen point in the frame before is
  // used unscaled.
  EXPECT_EQ(probe->seen[6].pos, engine::Vector3(100, 20, 0));
  EXPECT_TRUE(probe->seen[6].held) << "a press right after a release presses again";
}

// A path may leave out the root's name or include it, and a bare name works while a single object
// has it. A name that matches nothing gives null, but one that matches two objects throws, since
// picking either would be a guess.
TEST_F(ScriptRunTest, NamesArePathsBelowARootOrUniqueNames) {
  using torvane::app::FindScriptObject;
  engine::SceneObject* piece = FindScriptObject("Layer0/Piece");
  ASSERT_NE(piece, nullptr);
  EXPECT_EQ(FindScriptObject("Board/Layer0/Piece"), piece);
  EXPECT_EQ(FindScriptObject("Piece"), piece);
  EXPECT_EQ(FindScriptObject("Layer0/Nothing"), nullptr);
  EXPECT_THROW(FindScriptObject("Twin"), ScriptError);

  Script s = Load(R"({"steps": [{"frame": 2, "tap": "Ghost"}]})");
  // Frame 1 has no step, so the missing name does no harm yet: names are looked up when their
  // frame is fed, not when the script is read.
  s.Feed(1);
  try {
    s.Feed(2);
    FAIL();
  } catch (const ScriptError& e) {
    EXPECT_STREQ(e.what(), "run.json: frame 2: no object named \"Ghost\"");
  }
}

// This script skips Load and so keeps the default projection. With no camera in the fixture's
// scene, a world point cannot be turned into a pixel and the feed throws.
TEST_F(ScriptRunTest, DefaultProjectionNeedsAMainCamera) {
  Script s =
      Script::FromJson(json::parse(R"({"steps": [{"frame": 1, "tapWorld": [0, 0]}]})"), "run.json");
  EXPECT_THROW(s.Feed(1), ScriptError);
}

}  // namespace
