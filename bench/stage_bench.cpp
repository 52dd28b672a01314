// Stage motion costs: many piece flights under way at once, and building them.

#include <benchmark/benchmark.h>

#include <vector>

#include "engine/core/runtime.h"
#include "engine/core/scene_object.h"
#include "game/motion/parameter.h"
#include "game/motion/piece_view.h"

using namespace engine;
using namespace Torvane;

namespace {

constexpr float kFrame = 1.0f / 60;

// Tuning singleton with fresh assets, and n pieces each with a head and a shank, spread on a grid.
struct FlightRig {
  explicit FlightRig(int n, float durationRate) {
    data._audioData = &audio;
    data._orderStockData = &orderStock;
    data._moveData = &move;
    data.DurationRate = durationRate;
    CreateObject("Parameter").AddComponent<Parameter>()._data = &data;
    slot = &CreateObject("Slot").transform();
    slot->set_position({0, -5, 0});
    for (int i = 0; i < n; ++i) {
      SceneObject& p = CreateObject("Piece");
      p.transform().set_position(
          {static_cast<float>(i % 40) * 0.2f, static_cast<float>(i / 40) * 0.2f, 0});
      auto& v = p.AddComponent<PieceView>();
      v._headTransform = &CreateObject("Head", &p.transform()).transform();
      v._footTransform = &CreateObject("Shank", &p.transform()).transform();
      views.push_back(&v);
    }
  }
  Runtime rt;
  AudioData audio;
  OrderStockData orderStock;
  MoveData move;
  ParameterData data;
  Transform* slot = nullptr;
  std::vector<PieceView*> views;
};

}  // namespace

// Per-frame cost with every piece in flight (a stage-wide worst case: all ten tweens live).
static void BM_PieceFlightsPerFrame(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  FlightRig rig(n, 1e4f);  // slowed down so that no flight ends during the measurement
  for (PieceView* v : rig.views) (void)v->PieceMove(PieceMoveType::PickToStock, rig.slot, nullptr);
  rig.rt.Step(kFrame);
  for (auto _ : state) rig.rt.Step(kFrame);
  state.counters["flights"] = n;
  state.SetItemsProcessed(state.iterations() * n);
}
BENCHMARK(BM_PieceFlightsPerFrame)->Arg(100)->Arg(1000)->Unit(benchmark::kMicrosecond);

// Building and starting one flight (what a tap costs the motion code).
static void BM_BuildPieceFlight(benchmark::State& state) {
  FlightRig rig(1000, 1);
  size_t i = 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(
        rig.views[i % rig.views.size()]->PieceMove(PieceMoveType::PickToOrder, rig.slot, nullptr));
    if (++i % rig.views.size() == 0) {
      state.PauseTiming();
      rig.rt.Step(10);  // let the batch finish so that tweens do not pile up
      state.ResumeTiming();
    }
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_BuildPieceFlight)->Unit(benchmark::kMicrosecond);

BENCHMARK_MAIN();
