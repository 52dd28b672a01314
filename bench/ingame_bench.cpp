// The stage headless: frame cost during play of the shipped stage and of a generated stress stage
// (200 plates, 1,000 pieces), and the time to reload the stage.

#include <benchmark/benchmark.h>

#include <filesystem>
#include <string>

#include "engine/content/content.h"
#include "engine/core/runtime.h"
#include "engine/core/scene.h"
#include "engine/input/input.h"
#include "engine/ui/screen.h"
#include "game/motion/piece_view.h"
#include "game/stage/in_game_input_manager.h"
#include "game/stage/in_game_scene_vm.h"
#include "game/stage/piece_touch_target.h"
#include "game/stage/piece_vm.h"
#include "game/stage/stage_generator.h"

using namespace Torvane;

namespace {

constexpr float kFrame = 1.0f / 60;

struct Stage {
  explicit Stage(const std::string& content, const std::string& scene) {
    engine::Application::set_contentPath(content);
    engine::Screen::Reset();
    engine::InputFeed::Reset();
    engine::InstallInputPhase(rt);
    engine::content::InstallSceneResolver();
    engine::SceneManager::LoadSceneNow(scene);
    rt.Step(kFrame);
  }
  // Touches the first free piece (uncovered, on its plate), as a tap would; false when none.
  bool TouchFree(int skip = 0) {
    for (auto* p : engine::FindObjectsByType<PieceVM>()) {
      const auto& m = p->Model();
      if (!m || m->IsPicking()) continue;
      if (p->gameObject().GetComponent<PieceTouchTarget>()->IsCovered()) continue;
      if (skip-- > 0) continue;
      InGameInputManager::I()->TouchPiece(m);
      return true;
    }
    return false;
  }
  engine::Runtime rt;
};

std::string StressContent() {
  const std::string dir = (std::filesystem::temp_directory_path() / "torvane_stress").string();
  WriteGeneratedScene(TORVANE_SOURCE_DIR "/content", dir, "Stress", {3, 200, 1000});
  return dir;
}

}  // namespace

// One frame of the shipped stage while it is played: a tap every half second, flights, row
// advances, hanging and falling plates; the stage restarts when it ends.
static void BM_ShippedStageFrameDuringPlay(benchmark::State& state) {
  Stage s(TORVANE_SOURCE_DIR "/content", "Ingame");
  int frame = 0;
  for (auto _ : state) {
    if (++frame % 30 == 0) {
      auto* c = engine::FindFirstObjectByType<InGameSceneVM>();
      if (c->Model()->GameState().Value() != GameStateType::Playing || !s.TouchFree(frame % 3))
        engine::SceneManager::LoadScene("Ingame");
    }
    s.rt.Step(kFrame);
  }
  state.SetLabel("24 pieces, 12 plates");
}
BENCHMARK(BM_ShippedStageFrameDuringPlay)->Unit(benchmark::kMicrosecond);

// One frame of the stress stage with a quarter of its plates hanging or falling and flights under
// way.
static void BM_StressStageFrame(benchmark::State& state) {
  Stage s(StressContent(), "Stress");
  for (int i = 0; i < 50; ++i) s.TouchFree(i);
  for (auto _ : state) s.rt.Step(kFrame);
  state.SetLabel("1000 pieces, 200 plates");
}
BENCHMARK(BM_StressStageFrame)->Unit(benchmark::kMicrosecond);

// Reloading the shipped stage: the old scene destroyed, the new one built and started.
static void BM_ShippedStageReload(benchmark::State& state) {
  Stage s(TORVANE_SOURCE_DIR "/content", "Ingame");
  for (auto _ : state) {
    engine::SceneManager::LoadScene("Ingame");
    s.rt.Step(kFrame);  // the load at the end of this frame
    s.rt.Step(kFrame);  // the new stage's start-up
  }
}
BENCHMARK(BM_ShippedStageReload)->Unit(benchmark::kMillisecond);

static void BM_StressStageReload(benchmark::State& state) {
  Stage s(StressContent(), "Stress");
  for (auto _ : state) {
    engine::SceneManager::LoadScene("Stress");
    s.rt.Step(kFrame);
    s.rt.Step(kFrame);
  }
}
BENCHMARK(BM_StressStageReload)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
