// Rendering figures: one frame of a scene with 500 meshes and a full UI canvas at 1080 x 1920
// (offscreen, through SDL's offscreen driver), and cold starts to the first rendered frame.

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "engine/content/content.h"
#include "engine/core/resources.h"
#include "engine/core/runtime.h"
#include "engine/input/input.h"
#include "engine/platform/display.h"
#include "engine/platform/screen.h"
#include "engine/render/graphics.h"
#include "tests/common/offscreen_display.h"
#include "tests/common/stress_scene.h"

using namespace engine;

namespace {

bool OpenOffscreen() {
  return Display::Open(torvane_test::OffscreenDisplay(1080, 1920));
}

void BM_FrameWith500MeshesAndAFullCanvas(benchmark::State& state) {
  Application::set_contentPath(TORVANE_SOURCE_DIR "/content");
  Screen::SetSize(1080, 1920);
  if (!OpenOffscreen()) {
    state.SkipWithError("no OpenGL context");
    return;
  }
  {
    Runtime rt;
    stress::Build(500);
    Graphics& g = Graphics::current();
    rt.Step(1.0f / 60);
    g.RenderFrame();
    for (auto _ : state) {
      g.RenderFrame();
      benchmark::DoNotOptimize(g.ReadPixel(0, 0));  // waits for the GPU to finish the frame
    }
    state.counters["draw_calls"] = g.drawCalls();
  }  // the runtime took the display over, and its end closes it
}
BENCHMARK(BM_FrameWith500MeshesAndAFullCanvas)->Unit(benchmark::kMillisecond);

// Each iteration opens the display, lets `build` make the scene, then steps and draws one frame.
// `build` returns false, having said why, when there is no scene to draw.
template <typename BuildScene>
void ColdStartsToFirstFrame(benchmark::State& state, BuildScene build) {
  Application::set_contentPath(TORVANE_SOURCE_DIR "/content");
  Screen::SetSize(1080, 1920);
  for (auto _ : state) {
    if (!OpenOffscreen()) {
      state.SkipWithError("no OpenGL context");
      return;
    }
    {
      Runtime rt;
      if (!build(rt)) return;
      rt.Step(1.0f / 60);
      Graphics::current().RenderFrame();
      benchmark::DoNotOptimize(Graphics::current().ReadPixel(0, 0));
    }  // the runtime's end closes the display it took over
  }
}

// The baseline to subtract from the cold starts below: the display, an empty runtime and an empty
// frame, without any scene.
void BM_ColdStartDisplayOnly(benchmark::State& state) {
  ColdStartsToFirstFrame(state, [](Runtime&) { return true; });
}
BENCHMARK(BM_ColdStartDisplayOnly)->Unit(benchmark::kMillisecond)->Iterations(5);

void BM_ColdStartToFirstFrame(benchmark::State& state) {
  ColdStartsToFirstFrame(state, [](Runtime&) {
    stress::Build(500);
    return true;
  });
}
BENCHMARK(BM_ColdStartToFirstFrame)->Unit(benchmark::kMillisecond)->Iterations(5);

// The shipped stage: content read from disk, scene built, one frame stepped and drawn.
void BM_ColdStartIngameToFirstFrame(benchmark::State& state) {
  ColdStartsToFirstFrame(state, [&state](Runtime& rt) {
    InstallInputPhase(rt);
    content::InstallSceneResolver();
    try {
      SceneManager::LoadSceneNow("Ingame");
    } catch (const std::exception& e) {
      state.SkipWithError(e.what());
      return false;
    }
    return true;
  });
}
BENCHMARK(BM_ColdStartIngameToFirstFrame)->Unit(benchmark::kMillisecond)->Iterations(5);

// The whole program: process start, content, window (offscreen), first frame, exit.
void BM_ExecutableStartToFirstFrame(benchmark::State& state) {
  const std::filesystem::path exe =
      std::filesystem::read_symlink("/proc/self/exe").parent_path().parent_path() / "app" /
      "torvane";
  if (!std::filesystem::exists(exe)) {
    state.SkipWithError("the game executable is not built");
    return;
  }
  const std::string cmd = "SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy " + exe.string() +
                          " --content " TORVANE_SOURCE_DIR "/content --frames 1 >/dev/null 2>&1";
  for (auto _ : state)
    if (std::system(cmd.c_str()) != 0) {
      state.SkipWithError("the game did not run");
      return;
    }
}
BENCHMARK(BM_ExecutableStartToFirstFrame)->Unit(benchmark::kMillisecond)->Iterations(5);

}  // namespace

BENCHMARK_MAIN();
