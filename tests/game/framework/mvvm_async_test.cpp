// The view-model's asynchronous initialisation: the same protocol after Prepare, and failures
// that complete the task instead of reaching the caller.

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "engine/core/runtime.h"
#include "engine/core/scene_object.h"
#include "game/framework/mvvm/mvvm.h"

namespace {

// Runs InitAsync on view-models that record their steps, and checks the order, a failure in each
// step and destruction during a wait. InitAsync stores the model, awaits Prepare, then calls Bind
// and SetEvent. If Prepare waits, control returns to the caller and later frames carry on from
// there.
struct Counter : Orv::MVVM::Model {};

class AsyncVM : public Orv::MVVM::VM<Counter> {
 public:
  std::vector<std::string> own_calls;
  std::vector<std::string>* log = &own_calls;  // may outlive the view-model
  // Bound to own_calls for good; it does not follow log when a test points that elsewhere.
  const std::vector<std::string>& calls = own_calls;
  std::string fail_in;
  int wait_frames = 0;
  const Counter* model() const { return _prop.get(); }

 protected:
  engine::Task<> Prepare() override {
    log->push_back("Prepare");
    // Each step logs itself before it throws, so a failing step is the last entry in the log. As
    // Prepare is a coroutine, the exception is kept in its task and surfaces where that task is
    // awaited.
    if (fail_in == "Prepare") throw std::runtime_error("Prepare failed");
    co_await VM::Prepare();
    const int frames = wait_frames;  // nothing of the view-model is touched after a wait
    for (int i = 0; i < frames; ++i) co_await engine::NextFrame{};
  }
  void Bind() override {
    log->push_back("Bind");
    if (fail_in == "Bind") throw std::runtime_error("Bind failed");
  }
  void SetEvent() override {
    log->push_back("SetEvent");
    if (fail_in == "SetEvent") throw std::runtime_error("SetEvent failed");
  }
};

// Only the base behaviour: its Prepare completes at once.
class PlainVM : public Orv::MVVM::VM<Counter> {
 public:
  int binds = 0;
  const Counter* model() const { return _prop.get(); }

 protected:
  void Bind() override { ++binds; }
};

}  // namespace

TEST(MvvmAsyncTest, BasePrepareCompletesAtOnceSoInitAsyncRunsThroughSynchronously) {
  engine::Runtime rt;
  auto& vm = engine::CreateObject("vm").AddComponent<PlainVM>();
  auto model = std::make_shared<Counter>();
  // No frame is stepped in this test, so the whole sequence has to finish inside this call.
  engine::Task<> t = vm.InitAsync(model);
  EXPECT_TRUE(t.IsCompletedSuccessfully());
  EXPECT_EQ(vm.model(), model.get());
  EXPECT_EQ(vm.binds, 1);
}

TEST(MvvmAsyncTest, StoresTheModelThenAwaitsPrepareThenBindsAndSetsEvents) {
  engine::Runtime rt;
  auto& vm = engine::CreateObject("vm").AddComponent<AsyncVM>();
  vm.wait_frames = 1;
  auto model = std::make_shared<Counter>();
  engine::Task<> t = vm.InitAsync(model);
  // The model is already in place while Prepare is still waiting, so Prepare can use it.
  EXPECT_EQ(vm.model(), model.get());
  EXPECT_EQ(vm.calls, std::vector<std::string>{"Prepare"});
  EXPECT_FALSE(t.IsCompleted());
  // One frame ends the single wait, and Bind and SetEvent follow in that same frame.
  rt.Step(0.1f);
  EXPECT_EQ(vm.calls, (std::vector<std::string>{"Prepare", "Bind", "SetEvent"}));
  EXPECT_TRUE(t.IsCompletedSuccessfully());
}

TEST(MvvmAsyncTest, FailureInAnyStepCompletesTheTaskAsFailedAndStopsThere) {
  const std::pair<std::string, std::vector<std::string>> cases[] = {
      {"Prepare", {"Prepare"}},
      {"Bind", {"Prepare", "Bind"}},
      {"SetEvent", {"Prepare", "Bind", "SetEvent"}},
  };
  for (const auto& [step, calls] : cases) {
    engine::Runtime rt;
    auto& vm = engine::CreateObject("vm").AddComponent<AsyncVM>();
    vm.fail_in = step;
    // Declared outside the macro, whose statement has a scope of its own, so that the task can be
    // examined afterwards.
    engine::Task<> t;
    EXPECT_NO_THROW(t = vm.InitAsync(std::make_shared<Counter>())) << step;
    EXPECT_TRUE(t.IsFaulted()) << step;
    EXPECT_EQ(vm.calls, calls) << step;
    try {
      std::rethrow_exception(t.Exception());
    } catch (const std::runtime_error& e) {
      EXPECT_EQ(std::string(e.what()), step + " failed");
    }
  }
}

TEST(MvvmAsyncTest, ViewModelDestroyedWhilePrepareWaitsIsNotBound) {
  // Declared before the runtime and therefore destroyed after it. It takes the place of own_calls,
  // which disappears with the view-model.
  std::vector<std::string> log;
  engine::Runtime rt;
  auto& vm = engine::CreateObject("vm").AddComponent<AsyncVM>();
  vm.log = &log;
  // Two waits, so that the second is still pending when the view-model is destroyed; with one,
  // Prepare would finish while it is still there.
  vm.wait_frames = 2;
  engine::Task<> t = vm.InitAsync(std::make_shared<Counter>());
  engine::Destroy(vm.gameObject());
  rt.Step(0.1f);  // the first wait ends; the view-model goes at the end of this frame
  rt.Step(0.1f);
  EXPECT_EQ(log, std::vector<std::string>{"Prepare"});
  // Losing the view-model counts as cancellation, not as a failure, and the steps after Prepare
  // are left out.
  EXPECT_TRUE(t.IsCanceled());
}
