// Touch helpers in and out of the authoring tool, and safe calls.

#include <gtest/gtest.h>

#include "engine/core/runtime.h"
#include "engine/input/input.h"
#include "game/framework/orv_util.h"

using namespace engine;

namespace {

// Each test runs in a runtime of its own: a fresh input state and fresh application values.
class OrvUtilTest : public ::testing::Test {
 protected:
  Runtime rt;
};

TEST_F(OrvUtilTest, EditorReadsTheLeftButtonAndADownAndUpInOneFrameIsBegan) {
  Application::set_isEditor(true);
  InputFeed::MoveMouse({100, 200});
  // Press and release are both fed before BeginFrame, so one frame carries both edges. The press
  // takes precedence and the result is BEGAN, not ENDED.
  InputFeed::SetMouseButton(0, true);
  InputFeed::SetMouseButton(0, false);
  InputFeed::BeginFrame();
  EXPECT_EQ(OrvUtil::GetTouch(), OrvUtil::TouchInfo::BEGAN);
  EXPECT_EQ(OrvUtil::GetTouchPosition(), (Vector3{100, 200, 0}));
  // Nothing new was fed, so the edges are gone. The position reads zero although the mouse still
  // rests at (100, 200).
  InputFeed::BeginFrame();
  EXPECT_EQ(OrvUtil::GetTouch(), OrvUtil::TouchInfo::NONE);
  EXPECT_EQ(OrvUtil::GetTouchPosition(), (Vector3{0, 0, 0}));
  InputFeed::SetMouseButton(0, true);
  InputFeed::BeginFrame();
  // The first frame carries the down edge and the second just the held button, which reads as
  // MOVED even though the mouse stayed still.
  InputFeed::BeginFrame();
  EXPECT_EQ(OrvUtil::GetTouch(), OrvUtil::TouchInfo::MOVED);
  InputFeed::SetMouseButton(0, false);
  InputFeed::BeginFrame();
  EXPECT_EQ(OrvUtil::GetTouch(), OrvUtil::TouchInfo::ENDED);
}

TEST_F(OrvUtilTest, DeviceCountsOnlyTheFirstTouchAndNoTouchGivesZero) {
  // The second touch differs in phase and position, so an answer taken from it would show as BEGAN
  // or (99, 99).
  InputFeed::SetTouches(
      {Touch{0, {10, 20}, {}, TouchPhase::Stationary}, Touch{1, {99, 99}, {}, TouchPhase::Began}});
  InputFeed::BeginFrame();
  EXPECT_EQ(OrvUtil::GetTouch(), OrvUtil::TouchInfo::STATIONARY);
  EXPECT_EQ(OrvUtil::GetTouchPosition(), (Vector3{10, 20, 0}));
  InputFeed::SetTouches({});
  InputFeed::BeginFrame();
  EXPECT_EQ(OrvUtil::GetTouch(), OrvUtil::TouchInfo::NONE);
  EXPECT_EQ(OrvUtil::GetTouchPosition(), (Vector3{0, 0, 0})) << "even after earlier touches";
  EXPECT_EQ(OrvUtil::TouchPosition, (Vector3{10, 20, 0})) << "the last device position is kept";
}

TEST_F(OrvUtilTest, SafeCallsRunOnlySetCallbacks) {
  int n = 0;
  // Invoking an empty std::function throws std::bad_function_call, so getting past this line shows
  // that SafeCall checks first.
  OrvUtil::SafeCall(std::function<void()>());
  OrvUtil::SafeCall(std::function<void()>([&] { ++n; }));
  OrvUtil::SafeCall(std::function<void(int)>([&](int v) { n += v; }), 10);
  OrvUtil::SafeCall(std::function<void(int, int)>([&](int a, int b) { n += a * b; }), 3, 4);
  OrvUtil::SafeCall(std::function<void(int)>(), 5);
  engine::Event<> ev;
  ev.AddListener([&] { n += 100; });
  ev.AddListener([&] { n += 100; });
  OrvUtil::SafeCall(&ev);
  OrvUtil::SafeCall(static_cast<const engine::Event<>*>(nullptr));
  // The plain call adds 1, the one-argument call 10, the pair 3 × 4 = 12 and the two event
  // listeners 100 each. The unset callbacks and the null event add nothing.
  EXPECT_EQ(n, 1 + 10 + 12 + 200);
  EXPECT_THROW(OrvUtil::SafeCall(std::function<void()>([] { throw std::runtime_error("x"); })),
               std::runtime_error)
      << "nothing is caught";
}

}  // namespace
