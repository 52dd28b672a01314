// Export of a recording to video at 720 x 1280, 60 fps, on this machine's GL: frames per second of
// the whole export (render and encode on their own threads), of rendering alone (replay, draw and
// pixel readback) and of encoding alone (colour conversion and H.264). Real time is 60 frames a
// second; the counters give the ratio.

#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include <sys/resource.h>

#include "app/capture.h"
#include "app/video_encoder.h"
#include "engine/render/graphics.h"

namespace fs = std::filesystem;
using torvane::app::CaptureOptions;

namespace {

constexpr int kFps = 60;
constexpr int kSeconds = 4;

// A recording of four seconds: the pointer sweeps over the board and taps twice a second.
std::string MakeRecord(const fs::path& dir) {
  nlohmann::json clicks = nlohmann::json::array(), moves = nlohmann::json::array();
  for (int i = 0; i <= kSeconds * kFps; ++i) {
    const double t = static_cast<double>(i) / kFps;
    clicks.push_back({{"Time", t}, {"IsLeftDown", i % 30 < 3}});
    moves.push_back(
        {{"Time", t},
         {"Viewport", {{"x", 0.5 + 0.3 * std::sin(t * 2)}, {"y", 0.45 + 0.15 * std::cos(t * 3)}}}});
  }
  fs::create_directories(dir);
  const fs::path file = dir / "record.json";
  std::ofstream(file) << nlohmann::json{{"ClickRecords", clicks}, {"MoveRecords", moves}}.dump();
  return file.string();
}

CaptureOptions Options() {
  const fs::path dir = fs::temp_directory_path() / "torvane-capture-bench";
  CaptureOptions o;
  o.record = MakeRecord(dir);
  o.out = (dir / "bench.mp4").string();
  o.content = TORVANE_SOURCE_DIR "/content";
  o.width = 720;
  o.height = 1280;
  o.fps = kFps;
  return o;
}

// CPU seconds of the whole process, every thread (the GL driver's included): a measure of the
// work that a loaded machine disturbs less than wall time.
double ProcessCpuSeconds() {
  rusage u{};
  getrusage(RUSAGE_SELF, &u);
  return u.ru_utime.tv_sec + u.ru_stime.tv_sec + (u.ru_utime.tv_usec + u.ru_stime.tv_usec) / 1e6;
}

void Report(benchmark::State& state, int frames, double seconds) {
  state.counters["fps"] = frames / seconds;
  state.counters["x_real_time"] = frames / seconds / kFps;
}

void BM_WholeExport(benchmark::State& state) {
  const CaptureOptions o = Options();
  for (auto _ : state) {
    const double cpu0 = ProcessCpuSeconds();
    const auto r = torvane::app::Export(o, false);
    Report(state, r.frames, r.wallSeconds);
    state.counters["cpu_ms"] = (ProcessCpuSeconds() - cpu0) * 1000 / r.frames;
  }
}

void BM_RenderOnly(benchmark::State& state) {
  const CaptureOptions o = Options();
  using Clock = std::chrono::steady_clock;
  for (auto _ : state) {
    torvane::app::CaptureSession s(o, Shared::OrvInput::ReadRecordsFile(o.record));
    std::vector<std::uint8_t> px;
    const auto start = Clock::now();
    const double cpu0 = ProcessCpuSeconds();
    Clock::duration step{}, draw{}, take{};
    int frames = 0;
    for (int i = 0; i < s.totalFrames(); ++i) {
      const auto t0 = Clock::now();
      s.StepFrame();
      const auto t1 = Clock::now();
      s.DrawFrame();
      const auto t2 = Clock::now();
      if (s.queued() >= 2 && s.TakeFrame(px)) ++frames;
      step += t1 - t0;
      draw += t2 - t1;
      take += Clock::now() - t2;
    }
    while (s.TakeFrame(px)) ++frames;
    Report(state, frames, std::chrono::duration<double>(Clock::now() - start).count());
    auto ms = [&](Clock::duration d) {
      return std::chrono::duration<double, std::milli>(d).count() / frames;
    };
    state.counters["step_ms"] = ms(step);
    state.counters["draw_ms"] = ms(draw);
    state.counters["readback_ms"] = ms(take);
    state.counters["cpu_ms"] = (ProcessCpuSeconds() - cpu0) * 1000 / frames;
    state.counters["draw_calls"] = engine::Graphics::current().drawCalls();
  }
}

void BM_EncodeOnly(benchmark::State& state) {
  const CaptureOptions o = Options();
  // Real frames of the replay, encoded in turn.
  std::vector<std::vector<std::uint8_t>> frames;
  {
    torvane::app::CaptureSession s(o, Shared::OrvInput::ReadRecordsFile(o.record));
    std::vector<std::uint8_t> px;
    for (int i = 0; i < 60; ++i) {
      s.RenderNext();
      while (s.TakeFrame(px)) frames.push_back(px);
    }
  }
  for (auto _ : state) {
    const auto start = std::chrono::steady_clock::now();
    const double cpu0 = ProcessCpuSeconds();
    torvane::app::VideoEncoder enc(o.out, o.out, o.width, o.height, o.fps);
    const int n = kSeconds * kFps;
    for (int i = 0; i < n; ++i) enc.Encode(frames[i % frames.size()].data());
    enc.Finish();
    state.counters["cpu_ms"] = (ProcessCpuSeconds() - cpu0) * 1000 / n;
    Report(state, n,
           std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
  }
}

}  // namespace

BENCHMARK(BM_WholeExport)->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(3);
BENCHMARK(BM_RenderOnly)->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(3);
BENCHMARK(BM_EncodeOnly)->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(3);

BENCHMARK_MAIN();
