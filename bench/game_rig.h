#pragma once
// The game as the benchmarks run it: a headless runtime on the shipped content, or on the shipped
// content with its stage swapped for a generated one of the given size.

#include <filesystem>
#include <string>

#include "engine/content/content.h"
#include "engine/core/runtime.h"
#include "engine/input/input.h"
#include "engine/platform/screen.h"
#include "game/stage/in_game_scene_vm.h"
#include "game/stage/stage_generator.h"

namespace torvane_bench {

constexpr float kFrame = 1.0f / 60;

// A content folder whose scene `name` is the shipped one with `plates` plates (five pieces each,
// over three layers).
inline std::string GeneratedContent(const std::string& name, int plates) {
  const std::string dir =
      (std::filesystem::temp_directory_path() / ("torvane_bench_" + name)).string();
  Torvane::WriteGeneratedScene(TORVANE_SOURCE_DIR "/content", dir, name, {3, plates, 5 * plates});
  return dir;
}

struct InGame {
  // The shipped stage when plates is 0, else a generated one.
  explicit InGame(int plates = 0)
      : scene(plates == 0 ? "Ingame" : "Plates" + std::to_string(plates)) {
    engine::Application::set_contentPath(plates == 0 ? TORVANE_SOURCE_DIR "/content"
                                                     : GeneratedContent(scene, plates));
    engine::Screen::SetSize(1080, 1920);
    engine::InstallInputPhase(rt);
    engine::content::InstallSceneResolver();
    Start();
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
  engine::Runtime rt;
};

}  // namespace torvane_bench
