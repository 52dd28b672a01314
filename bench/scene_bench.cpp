// Costs that grow with what a content file holds: tearing down a scene of many root objects, and
// checking and splitting a collider outline of many points.

#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>
#include <vector>

#include "engine/core/runtime.h"
#include "engine/core/scene.h"
#include "engine/physics2d/detail/convex_split.h"

namespace {

void BM_SceneTeardown(benchmark::State& state) {
  const int roots = static_cast<int>(state.range(0));
  for (auto _ : state) {
    state.PauseTiming();
    auto rt = std::make_unique<engine::Runtime>();
    engine::SceneManager::RegisterScene("Many", [roots](engine::Scene& s) {
      for (int i = 0; i < roots; ++i) s.AddRoot(std::make_unique<engine::SceneObject>("Root"));
    });
    engine::SceneManager::LoadSceneNow("Many");
    state.ResumeTiming();
    rt.reset();
  }
  state.SetComplexityN(roots);
}
BENCHMARK(BM_SceneTeardown)->Arg(10'000)->Arg(100'000)->Unit(benchmark::kMillisecond);

// A star outline (concave) of n points.
void BM_OutlineSplit(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  std::vector<engine::Vector2> pts;
  for (int i = 0; i < n; ++i) {
    const float a = 6.2831853f * static_cast<float>(i) / static_cast<float>(n);
    const float r = i % 2 ? 2.0f : 3.0f;
    pts.push_back({r * std::cos(a), r * std::sin(a)});
  }
  for (auto _ : state) benchmark::DoNotOptimize(engine::detail::SplitOutline(pts));
}
BENCHMARK(BM_OutlineSplit)->Arg(64)->Arg(256)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
