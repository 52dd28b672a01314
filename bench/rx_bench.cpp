// Cost of delivering through subjects, operator chains and the message bus.

#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "engine/core/runtime.h"
#include "engine/core/scene_object.h"
#include "engine/rx/rx.h"

using namespace engine::rx;

// One OnNext reaching every subscriber.
static void BM_SubjectOnNext(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  Subject<int> s;
  long long sum = 0;
  std::vector<Disposable> subs;
  for (int i = 0; i < n; ++i) subs.push_back(s.Subscribe([&sum](int v) { sum += v; }));
  int v = 0;
  for (auto _ : state) s.OnNext(++v);
  benchmark::DoNotOptimize(sum);
  state.SetItemsProcessed(state.iterations() * n);
}
BENCHMARK(BM_SubjectOnNext)->Arg(1000);

// The same through Where and Select on every subscription.
static void BM_SubjectOnNextThroughOperators(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  Subject<int> s;
  long long sum = 0;
  std::vector<Disposable> subs;
  for (int i = 0; i < n; ++i)
    subs.push_back(s.Where([](int v) { return v >= 0; })
                       .Select([](int v) { return v * 2; })
                       .Subscribe([&sum](int v) { sum += v; }));
  int v = 0;
  for (auto _ : state) s.OnNext(++v);
  benchmark::DoNotOptimize(sum);
  state.SetItemsProcessed(state.iterations() * n);
}
BENCHMARK(BM_SubjectOnNextThroughOperators)->Arg(1000);

// Subscribing and disposing one observer while 1,000 others stay subscribed.
static void BM_SubscribeAndDispose(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  Subject<int> s;
  std::vector<Disposable> subs;
  for (int i = 0; i < n; ++i) subs.push_back(s.Subscribe([](int) {}));
  for (auto _ : state) {
    Disposable d = s.Subscribe([](int) {});
    d.Dispose();
  }
}
BENCHMARK(BM_SubscribeAndDispose)->Arg(1000);

// A text message on the process-wide bus with 1,000 receivers filtering on it.
static void BM_MessageBrokerPublish(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  auto& bus = MessageBroker::Default();
  int hits = 0;
  std::vector<Disposable> subs;
  for (int i = 0; i < n; ++i)
    subs.push_back(bus.Receive<std::string>()
                       .Where([](const std::string& m) { return m == "GameOver"; })
                       .Subscribe([&hits](const std::string&) { ++hits; }));
  const std::string msg = "GameOver";
  for (auto _ : state) bus.Publish(msg);
  for (auto& d : subs) d.Dispose();
  benchmark::DoNotOptimize(hits);
  state.SetItemsProcessed(state.iterations() * n);
}
BENCHMARK(BM_MessageBrokerPublish)->Arg(1000);

// A frame's own cost of 10,000 subscriptions bound to 5,000 live objects (the end-of-frame check
// for destroyed owners).
static void BM_FrameWithBoundSubscriptions(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  engine::Runtime rt;
  Subject<int> s;
  for (int i = 0; i < n / 2; ++i) {
    engine::SceneObject& o = engine::CreateObject("o");
    s.Subscribe([](int) {}).AddTo(o);
    s.Subscribe([](int) {}).AddTo(o);
  }
  for (auto _ : state) rt.Step(1.0f / 60);
  state.SetItemsProcessed(state.iterations() * n);
}
BENCHMARK(BM_FrameWithBoundSubscriptions)->Arg(10000)->Unit(benchmark::kMicrosecond);

// The baseline of the one above: the same 5,000 live objects, no subscriptions.
static void BM_FrameWithTheSameObjectsUnsubscribed(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  engine::Runtime rt;
  for (int i = 0; i < n / 2; ++i) engine::CreateObject("o");
  for (auto _ : state) rt.Step(1.0f / 60);
}
BENCHMARK(BM_FrameWithTheSameObjectsUnsubscribed)->Arg(10000)->Unit(benchmark::kMicrosecond);

BENCHMARK_MAIN();
