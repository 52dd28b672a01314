#pragma once
// The game as the tests and benchmarks run it: a headless runtime on the shipped content, or on
// the shipped content with its stage swapped for a generated one of the given size (kStress for
// the stress stage: 200 plates and 1,000 pieces over three layers).

#include <filesystem>
#include <string>
#include <system_error>

#include <unistd.h>

#include "engine/content/content.h"
#include "engine/core/runtime.h"
#include "engine/input/input.h"
#include "engine/platform/screen.h"
#include "game/stage/in_game_scene_vm.h"
#include "tests/common/stage_generator.h"

namespace torvane_test {

constexpr float kFrame = 1.0f / 60;
constexpr int kStress = 200;  // plates of the stress stage

// A content folder whose scene `name` is the shipped one with `plates` plates (five pieces each,
// over three layers).
inline std::string GeneratedContent(const std::string& name, int plates) {
  const std::string dir = (std::filesystem::temp_directory_path() /
                           ("torvane_generated_" + name + "_" + std::to_string(::getpid())))
                              .string();
  torvane_test::WriteGeneratedScene(TORVANE_SOURCE_DIR "/content", dir, name,
                                    {3, plates, 5 * plates});
  return dir;
}

struct InGame {
  // The shipped stage when plates is 0, else a generated one.
  explicit InGame(int plates = 0)
      : scene(plates == 0 ? "Ingame" : "Plates" + std::to_string(plates)) {
    if (plates != 0) generated = GeneratedContent(scene, plates);
    engine::Application::set_contentPath(plates == 0 ? TORVANE_SOURCE_DIR "/content" : generated);
    engine::Screen::SetSize(1080, 1920);
    engine::InstallInputPhase(rt);
    engine::content::InstallSceneResolver();
    Start();
  }
  InGame(const InGame&) = delete;
  InGame& operator=(const InGame&) = delete;
  // The generated folder holds links to the shipped content; removing it leaves that alone.
  ~InGame() {
    if (generated.empty()) return;
    std::error_code ec;
    std::filesystem::remove_all(generated, ec);
  }
  // Loads the scene and runs its first frame (the controller starts the stage there).
  void Start() {
    engine::SceneManager::LoadSceneNow(scene);
    rt.Step(kFrame);
  }
  bool Playing() const {
    auto* c = engine::FindFirstObjectByType<Torvane::InGameSceneVM>();
    return c && c->Model() && c->Model()->GameState().Value() == Torvane::GameStateType::Playing;
  }

  std::string scene;
  std::string generated;  // the generated content folder, if any
  engine::Runtime rt;
};

}  // namespace torvane_test
