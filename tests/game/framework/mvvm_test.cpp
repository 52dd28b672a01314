// The view-model initialisation protocol.

#include <gtest/gtest.h>

#include "engine/core/runtime.h"
#include "engine/core/scene_object.h"
#include "game/framework/mvvm/mvvm.h"

namespace {

// Checks that Init on a view model stores the model before it calls Bind and then SetEvent, and
// that a repeated Init runs the whole sequence again. RecordingVM logs each hook together with the
// model pointer visible at that moment, so both the order and the timing can be compared. PlainVM
// overrides neither hook and just exposes the stored pointer.
struct Counter : Orv::MVVM::Model {
  int value = 0;
};

class RecordingVM : public Orv::MVVM::VM<Counter> {
 public:
  std::vector<std::string> calls;
  const Counter* seen_in_bind = nullptr;
  const Counter* seen_in_event = nullptr;

 protected:
  void Bind() override {
    calls.push_back("Bind");
    seen_in_bind = _prop.get();
  }
  void SetEvent() override {
    calls.push_back("SetEvent");
    seen_in_event = _prop.get();
  }
};

class PlainVM : public Orv::MVVM::VM<Counter> {
 public:
  const Counter* model() const { return _prop.get(); }
};

TEST(MvvmTest, InitStoresTheModelThenBindsThenSetsEvents) {
  engine::Runtime rt;
  auto& vm = engine::CreateObject("vm").AddComponent<RecordingVM>();
  auto m1 = std::make_shared<Counter>();
  vm.Init(m1);
  EXPECT_EQ(vm.calls, (std::vector<std::string>{"Bind", "SetEvent"}));
  EXPECT_EQ(vm.seen_in_bind, m1.get());
  EXPECT_EQ(vm.seen_in_event, m1.get());
  // A second Init takes the new model and subscribes again.
  auto m2 = std::make_shared<Counter>();
  vm.Init(m2);
  // Two calls from the first Init and two from the second make 4, since the recorder never clears
  // its list.
  EXPECT_EQ(vm.calls.size(), 4u);
  EXPECT_EQ(vm.seen_in_bind, m2.get());
}

TEST(MvvmTest, InitWithoutOverridesOnlyStoresTheModel) {
  engine::Runtime rt;
  auto& vm = engine::CreateObject("vm").AddComponent<PlainVM>();
  EXPECT_EQ(vm.model(), nullptr);
  auto m = std::make_shared<Counter>();
  vm.Init(m);
  EXPECT_EQ(vm.model(), m.get());
}

}  // namespace
