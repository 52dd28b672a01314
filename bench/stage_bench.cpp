// Stage costs: headless frames of the shipped stage and of a generated stress stage (200 plates,
// 1,000 pieces) while a player taps through them, scene reloads, and the piece flights on their own
// (many at once, and building one).

#include <benchmark/benchmark.h>

#include <filesystem>
#include <string>
#include <vector>

#include "engine/content/content.h"
#include "engine/core/runtime.h"
#include "engine/core/scene_object.h"
#include "engine/input/input.h"
#include "engine/platform/screen.h"
#include "game/model/parameter.h"
#include "game/stage/in_game_scene_vm.h"
#include "game/stage/piece_view.h"
#include "tests/common/game_rig.h"
#include "tests/common/tap_player.h"
#include "tests/common/tuning.h"

using namespace engine;
using namespace Torvane;

namespace {

constexpr float kFrame = 1.0f / 60;

// The tuning rig, and n pieces each with a head and a shank, spread on a grid.
struct FlightRig {
  explicit FlightRig(int n, float durationRate) {
    tuning.data.DurationRate = durationRate;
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
  torvane_test::Tuning tuning;
  Transform* slot = nullptr;
  std::vector<PieceView*> views;
};

}  // namespace

// Per-frame cost with every piece in flight, the flights spread evenly over their journey so that
// each phase (lift, flight, drop, landing spin) is measured for its share of the time; started
// all at once, every flight would sit in its lift for the whole measurement.
static void BM_PieceFlightsPerFrame(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  FlightRig rig(n, 1e6f);  // slowed down so that no flight ends during the measurement
  for (int i = 0; i < n; ++i) {
    Sequence flight = rig.views[i]->PieceMove(PieceMoveType::PickToStock, rig.slot, nullptr);
    // Born that much earlier, its first step takes it there (the last keeps a margin of 0.1 %,
    // days of game time at this rate).
    flight.core()->birth -= flight.Duration() * 0.999 * (i + 0.5) / n;
  }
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

namespace {

// Frames of play: a tap every kFramesPerTap frames (taps go through the ordinary input path, so a
// tap's cover test is measured); when the stage has ended or nothing can be tapped, it restarts
// outside the measurement.
void PlayFrames(benchmark::State& state, bool stress) {
  constexpr int kFramesPerTap = 15;
  torvane_test::InGame rig(stress ? torvane_test::kStress : 0);
  long frames = 0;
  for (auto _ : state) {
    // The player's choice is not the game's cost.
    state.PauseTiming();
    auto at = rig.Playing() ? torvane_test::NextTapPoint() : std::nullopt;
    if (!at) {
      rig.Start();
      at = torvane_test::NextTapPoint();
    }
    state.ResumeTiming();
    if (!at) {
      // The library allows leaving the loop early only after reporting why.
      state.SkipWithError("nothing can be tapped, even on a fresh stage");
      break;
    }
    torvane_test::Tap(rig.rt, *at, kFrame);
    for (int i = 2; i < kFramesPerTap; ++i) rig.rt.Step(kFrame);
    frames += kFramesPerTap;
  }
  state.counters["per_frame"] = benchmark::Counter(
      static_cast<double>(frames), benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

}  // namespace

static void BM_ShippedStageFramesDuringPlay(benchmark::State& state) {
  PlayFrames(state, false);
}
BENCHMARK(BM_ShippedStageFramesDuringPlay)->Unit(benchmark::kMillisecond);

static void BM_StressStageFramesDuringPlay(benchmark::State& state) {
  PlayFrames(state, true);
}
BENCHMARK(BM_StressStageFramesDuringPlay)->Unit(benchmark::kMillisecond);

// A reload as the result panels' buttons do it: requested during a frame, carried out at its end,
// and the new stage started in the next frame.
static void BM_SceneReload(benchmark::State& state) {
  torvane_test::InGame rig;
  for (auto _ : state) {
    SceneManager::LoadScene(rig.scene);
    rig.rt.Step(kFrame);
    rig.rt.Step(kFrame);
  }
  // A load that fails leaves the old stage playing: the error says so.
  if (const std::string error = rig.rt.TakeLoadError(); !error.empty())
    state.SkipWithError(error.c_str());
  else if (!rig.Playing())
    state.SkipWithError("the reloaded stage did not start");
}
BENCHMARK(BM_SceneReload)->Unit(benchmark::kMillisecond);

static void BM_StressSceneReload(benchmark::State& state) {
  torvane_test::InGame rig(torvane_test::kStress);
  for (auto _ : state) {
    SceneManager::LoadScene(rig.scene);
    rig.rt.Step(kFrame);
    rig.rt.Step(kFrame);
  }
  // A load that fails leaves the old stage playing: the error says so.
  if (const std::string error = rig.rt.TakeLoadError(); !error.empty())
    state.SkipWithError(error.c_str());
  else if (!rig.Playing())
    state.SkipWithError("the reloaded stage did not start");
}
BENCHMARK(BM_StressSceneReload)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
