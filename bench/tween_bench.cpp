// Per-frame cost of the tween manager with many running tweens.

#include <benchmark/benchmark.h>

#include <vector>

#include "engine/core/runtime.h"
#include "engine/core/scene_object.h"
#include "engine/tween/sequence.h"

using namespace engine;

namespace {
constexpr float kFrame = 1.0f / 60;
constexpr float kLong = 1e6f;  // long enough to keep running for the whole measurement
}  // namespace

// Plain values through a getter and a setter.
static void BM_ValueTweensPerFrame(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  Runtime rt;
  std::vector<float> values(n, 0.0f);
  std::vector<Tween> tweens;
  tweens.reserve(n);
  for (int i = 0; i < n; ++i) {
    float* v = &values[i];
    tweens.push_back(
        tween::To([v] { return *v; }, [v](float x) { *v = x; }, 1, kLong).SetEase(Ease::OutQuad));
  }
  rt.Step(kFrame);
  for (auto _ : state) rt.Step(kFrame);
  benchmark::DoNotOptimize(values.data());
  state.counters["tweens"] = n;
  state.SetItemsProcessed(state.iterations() * n);
}
BENCHMARK(BM_ValueTweensPerFrame)->Arg(10000)->Unit(benchmark::kMicrosecond);

// World moves of scene objects (the transform shortcut, with its target check).
static void BM_TransformTweensPerFrame(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  Runtime rt;
  std::vector<Tween> tweens;
  tweens.reserve(n);
  for (int i = 0; i < n; ++i) {
    SceneObject& o = CreateObject("o");
    tweens.push_back(tween::Move(o.transform(), {1, 2, 3}, kLong).SetEase(Ease::InOutSine));
  }
  rt.Step(kFrame);
  for (auto _ : state) rt.Step(kFrame);
  state.counters["tweens"] = n;
  state.SetItemsProcessed(state.iterations() * n);
}
BENCHMARK(BM_TransformTweensPerFrame)->Arg(10000)->Unit(benchmark::kMicrosecond);

// The same count of tweens grouped ten to a sequence, as piece flights are.
static void BM_SequencedTweensPerFrame(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  Runtime rt;
  std::vector<float> values(n, 0.0f);
  std::vector<Sequence> seqs;
  for (int i = 0; i < n; i += 10) {
    Sequence s = tween::NewSequence();
    for (int j = i; j < i + 10 && j < n; ++j) {
      float* v = &values[j];
      s.Insert(static_cast<float>(j - i) * 0.1f,
               tween::To([v] { return *v; }, [v](float x) { *v = x; }, 1, kLong));
    }
    seqs.push_back(s);
  }
  rt.Step(kFrame);
  for (auto _ : state) rt.Step(kFrame);
  state.counters["tweens"] = n;
  state.SetItemsProcessed(state.iterations() * n);
}
BENCHMARK(BM_SequencedTweensPerFrame)->Arg(10000)->Unit(benchmark::kMicrosecond);

// An empty frame, for the baseline that the figures above include.
static void BM_EmptyFrame(benchmark::State& state) {
  Runtime rt;
  (void)tween::RunningCount();  // the manager exists, with nothing to run
  for (auto _ : state) rt.Step(kFrame);
}
BENCHMARK(BM_EmptyFrame)->Unit(benchmark::kMicrosecond);

BENCHMARK_MAIN();
