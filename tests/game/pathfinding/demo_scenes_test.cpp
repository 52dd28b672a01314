// The two search demo scenes as shipped: what they show at start and what a click changes.

#include <gtest/gtest.h>

#include <cstdlib>

#include "engine/content/content.h"
#include "engine/core/runtime.h"
#include "engine/core/scene.h"
#include "engine/gfx/camera.h"
#include "engine/input/input.h"
#include "engine/platform/screen.h"
#include "game/pathfinding/pathfinding.h"

using namespace engine;
using Torvane::GridSearchDemo;
using Torvane::Vector2Int;
using Torvane::WaypointDemo;
using Torvane::Olvek::WayPoint;

namespace {

class DemoSceneTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Application::set_contentPath(TORVANE_SOURCE_DIR "/content");
    Screen::SetSize(1280, 720);
    InstallInputPhase(rt);
    content::InstallSceneResolver();
  }
  // Presses and releases the primary (or another) button over a world point.
  void Click(Vector3 world, int button = 0) {
    InputFeed::MoveMouse(Vector2(Camera::main()->WorldToScreenPoint(world)));
    InputFeed::SetMouseButton(button, true);
    rt.Step(1.0f / 60);
    InputFeed::SetMouseButton(button, false);
    rt.Step(1.0f / 60);
  }
  Runtime rt;
};

TEST_F(DemoSceneTest, GridDemoDrawsARouteAndAClickMovesTheGoal) {
  Scene& s = SceneManager::LoadSceneNow("GridSearchDemo");
  rt.Step(1.0f / 60);
  auto* demo = s.Find("GridSearchDemo")->GetComponent<GridSearchDemo>();
  ASSERT_NE(demo, nullptr);
  auto check_route = [&](Vector2Int goal) {
    ASSERT_TRUE(demo->route());
    ASSERT_FALSE(demo->route()->empty());
    Vector2Int at{demo->startX, demo->startY};
    for (const Vector2Int& c : *demo->route()) {
      EXPECT_EQ(std::abs(c.x - at.x) + std::abs(c.y - at.y), 1) << "one move at a time";
      if (c != goal) {
        EXPECT_FALSE(demo->Blocked(c));
      }
      at = c;
    }
    EXPECT_EQ(at, goal);
  };
  check_route({demo->goalX, demo->goalY});
  EXPECT_NE(demo->labelText().find("Route of " + std::to_string(demo->route()->size()) + " moves"),
            std::string::npos)
      << demo->labelText();

  // A click on an open cell near the start makes it the goal.
  Vector2Int target{-1, -1};
  for (int x = 0; x < demo->width && target.x < 0; ++x)
    for (int y = 3; y < demo->height && target.x < 0; ++y)
      if (!demo->Blocked({x, y})) target = {x, y};
  ASSERT_GE(target.x, 0);
  const Vector3 centre =
      s.Find("GridSearchDemo/Cell " + std::to_string(target.x) + "," + std::to_string(target.y))
          ->transform()
          .position();
  EXPECT_EQ(demo->CellAt(centre), target);
  Click(centre);
  EXPECT_EQ(Vector2Int(demo->goalX, demo->goalY), target);
  if (demo->route()) check_route(target);

  // The start's own cell: an empty route, and the label says so.
  Click(s.Find("GridSearchDemo/Cell 1,1")->transform().position());
  ASSERT_TRUE(demo->route());
  EXPECT_TRUE(demo->route()->empty());
  EXPECT_NE(demo->labelText().find("The start is the goal"), std::string::npos);
}

TEST_F(DemoSceneTest, WaypointDemoFollowsItsLinksAndShowsTheStateWhenThereIsNoRoute) {
  Scene& s = SceneManager::LoadSceneNow("WaypointDemo");
  rt.Step(1.0f / 60);
  auto* demo = s.Find("Waypoints")->GetComponent<WaypointDemo>();
  ASSERT_NE(demo, nullptr);
  auto point = [&](const char* name) {
    return s.Find(std::string("Waypoints/") + name)->GetComponent<WayPoint>();
  };
  ASSERT_EQ(s.Find("Waypoints")->GetComponentsInChildren<WayPoint>().size(), 12u);
  auto check_links = [&] {
    for (std::size_t i = 0; i + 1 < demo->route().size(); ++i) {
      bool listed = false;
      for (const auto& r : demo->route()[i]->Relations())
        listed |= r.TryGet() == demo->route()[i + 1];
      EXPECT_TRUE(listed) << "step " << i << " follows a link";
    }
  };
  ASSERT_FALSE(demo->route().empty());
  EXPECT_EQ(demo->route().front(), point("A"));
  EXPECT_EQ(demo->route().back(), point("F"));
  check_links();

  // L lists F but nothing lists L: from A there is no way there.
  Click(point("A")->transform().position());
  Click(point("L")->transform().position());
  EXPECT_TRUE(demo->route().empty());
  EXPECT_NE(demo->labelText().find("No route from A to L: the search ended Incomplete"),
            std::string::npos)
      << demo->labelText();
  // The other way round the one-way link is followed.
  Click(point("L")->transform().position());
  Click(point("A")->transform().position());
  ASSERT_GE(demo->route().size(), 2u);
  EXPECT_EQ(demo->route()[1], point("F"));
  check_links();
  // A click beside every waypoint picks nothing.
  EXPECT_EQ(demo->WayPointAt({0, 6, 0}), nullptr);
}

}  // namespace
