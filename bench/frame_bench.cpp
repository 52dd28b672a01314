// Frames of play on generated stages of 200 and 400 plates (five pieces each): a frame in which
// the player taps (the ray cast, the cover test and the start of a flight) and a frame without
// input while earlier flights and falls go on. The player taps an uncovered piece every 15 frames,
// one of the wanted kind when it can; a stage that ends starts again outside the measurement.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <memory>
#include <vector>

#include "tests/common/game_rig.h"
#include "tests/common/tap_player.h"

namespace {

constexpr int kFramesPerTap = 15;

// The mean hides the common case behind a few heavy frames (a plate set falling, an order row
// moving on); both are reported.
void ReportMedian(benchmark::State& state, std::vector<double> seconds) {
  if (seconds.empty()) return;
  std::nth_element(seconds.begin(), seconds.begin() + seconds.size() / 2, seconds.end());
  state.counters["median_ms"] = seconds[seconds.size() / 2] * 1e3;
}

struct Player {
  explicit Player(int plates) : game(plates) {}

  // Presses on the next piece, or returns false when there is none even after a restart.
  bool Press() {
    auto at = game.Playing() ? torvane_test::NextTapPoint() : std::nullopt;
    if (!at) {
      game.Start();
      at = torvane_test::NextTapPoint();
    }
    if (!at) return false;
    engine::InputFeed::MoveMouse(*at);
    engine::InputFeed::SetMouseButton(0, true);
    return true;
  }
  void Release() { engine::InputFeed::SetMouseButton(0, false); }
  double TimedFrame() {
    const auto t0 = std::chrono::steady_clock::now();
    game.rt.Step(torvane_test::kFrame);
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
  }

  torvane_test::InGame game;
};

void BM_TapFrame(benchmark::State& state) {
  Player p(static_cast<int>(state.range(0)));
  std::vector<double> times;
  for (auto _ : state) {
    if (!p.Press()) {
      state.SkipWithError("nothing left to tap");
      break;
    }
    times.push_back(p.TimedFrame());
    state.SetIterationTime(times.back());
    p.Release();
    for (int i = 1; i < kFramesPerTap; ++i) p.game.rt.Step(torvane_test::kFrame);
  }
  ReportMedian(state, std::move(times));
}
BENCHMARK(BM_TapFrame)
    ->ArgName("plates")
    ->Arg(200)
    ->Arg(400)
    ->Iterations(40)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

void BM_PlainFrame(benchmark::State& state) {
  Player p(static_cast<int>(state.range(0)));
  std::vector<double> times;
  long frame = 0;
  for (auto _ : state) {
    if (frame++ % (kFramesPerTap - 2) == 0) {
      if (!p.Press()) {
        state.SkipWithError("nothing left to tap");
        break;
      }
      p.game.rt.Step(torvane_test::kFrame);
      p.Release();
      p.game.rt.Step(torvane_test::kFrame);
    }
    times.push_back(p.TimedFrame());
    state.SetIterationTime(times.back());
  }
  ReportMedian(state, std::move(times));
}
BENCHMARK(BM_PlainFrame)
    ->ArgName("plates")
    ->Arg(200)
    ->Arg(400)
    ->Iterations(400)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
