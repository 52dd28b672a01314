/*
 * Shows a grid search as coloured quads and lets clicks and a key change its input. OnStart builds
 * the quads and rolls the first walls; a new roll, a new goal and a new start all end in Search,
 * which runs the search, rewrites the label and repaints. The quads, the walls and the colours
 * share the layout x * height + y, so the quads must be created with x in the outer loop, and
 * width and height must not change afterwards.
 */
#include <chrono>
#include <cmath>
#include <cstdio>
#include <random>

#include "engine/core/field_codec.h"
#include "engine/core/scene_object.h"
#include "engine/gfx/camera.h"
#include "engine/input/input.h"
#include "engine/render/material.h"
#include "game/pathfinding/pathfinding.h"

namespace Torvane {

namespace {

constexpr engine::Color kOpen{0.23f, 0.26f, 0.32f, 1};
constexpr engine::Color kBlocked{0.08f, 0.09f, 0.11f, 1};
constexpr engine::Color kClosed{0.27f, 0.37f, 0.50f, 1};
constexpr engine::Color kRoute{0.97f, 0.77f, 0.26f, 1};
constexpr engine::Color kStart{0.30f, 0.78f, 0.47f, 1};
constexpr engine::Color kGoal{0.91f, 0.33f, 0.29f, 1};

std::string Cell(Vector2Int c) {
  return "(" + std::to_string(c.x) + ", " + std::to_string(c.y) + ")";
}

}  // namespace

void GridSearchDemo::OnStart() {
  // A side of at least 1 keeps the bounds of the clamp in Roll in order.
  width = std::max(1, width);
  height = std::max(1, height);
  for (int x = 0; x < width; ++x)
    for (int y = 0; y < height; ++y) {
      engine::SceneObject& o =
          engine::CreateObject("Cell " + std::to_string(x) + "," + std::to_string(y), &transform());
      o.transform().set_localPosition(CellCentre({x, y}));
      // Cells are one unit apart, so a side of 0.9 leaves a gap of 0.1 between them.
      o.transform().set_localScale({0.9f, 0.9f, 1});
      o.AddComponent<engine::MeshFilter>().primitive = "Quad";
      auto& r = o.AddComponent<engine::MeshRenderer>();
      r.set_sharedMaterial(std::make_shared<engine::Material>("Unlit"));
      cells_.push_back(&r);
    }
  Roll();
}

// The orthographic size is half the view's height, so the half width is divided by the aspect. For
// 24 x 14 cells the height asks for 7 + 1.6 = 8.6 and, at an aspect of 1, the width asks for 12.6,
// which wins.
void GridSearchDemo::OnUpdate() {
  // Keep the whole grid and the label in view whatever the window's shape.
  if (engine::Camera* cam = engine::Camera::main(); cam && cam->orthographic())
    cam->set_orthographicSize(
        std::max(height / 2.0f + 1.6f, (width / 2.0f + 0.6f) / std::max(cam->aspect(), 0.1f)));
  if (engine::Input::GetKeyDown(engine::KeyCode::N)) {
    // The count is part of the random seed, so raising it first is what gives different walls.
    ++rolls_;
    Roll();
  }
  for (int button : {0, 1}) {
    if (!engine::Input::GetMouseButtonDown(button)) continue;
    engine::Camera* cam = engine::Camera::main();
    if (!cam) return;
    const Vector2Int c = CellAt(cam->ScreenToWorldPoint(engine::Input::mousePosition()));
    if (c.x < 0 || c.y < 0 || c.x >= width || c.y >= height) continue;
    if (button == 0)
      SetGoal(c);
    else
      SetStart(c);
  }
}

void GridSearchDemo::SetGoal(Vector2Int goal) {
  goalX = goal.x;
  goalY = goal.y;
  Search();
}

void GridSearchDemo::SetStart(Vector2Int start) {
  startX = start.x;
  startY = start.y;
  Search();
}

engine::Vector3 GridSearchDemo::CellCentre(Vector2Int c) const {
  // Centres the grid on this object: with a width of 24, column 0 lies at -11.5 and column 23 at
  // 11.5.
  return {c.x - width / 2.0f + 0.5f, c.y - height / 2.0f + 0.5f, 0};
}

Vector2Int GridSearchDemo::CellAt(engine::Vector3 world) const {
  const engine::Vector3 local = transform().InverseTransformPoint(world);
  // Floor rather than a plain cast, which rounds towards zero: just left of the grid, -0.2 has to
  // become -1 and not column 0.
  return {static_cast<int>(std::floor(local.x + width / 2.0f)),
          static_cast<int>(std::floor(local.y + height / 2.0f))};
}

bool GridSearchDemo::Blocked(Vector2Int c) const {
  // The index is not checked, so c must lie inside the grid. The search keeps to this, as it tests
  // a cell only after finding its node in the map.
  return blocked_[static_cast<std::size_t>(c.x) * height + c.y] != 0;
}

void GridSearchDemo::Roll() {
  std::mt19937 rng(static_cast<std::uint32_t>(seed + rolls_));
  blocked_.assign(static_cast<std::size_t>(width) * height, 0);
  // A rate of 0.2 gives the threshold 200, so about one cell in five becomes a wall. The same seed
  // and roll count repeat the same walls.
  for (char& b : blocked_) b = (rng() % 1000) < static_cast<unsigned>(obstacleRate * 1000);
  // The start stays open so that every roll has somewhere to go from.
  const Vector2Int start{std::clamp(startX, 0, width - 1), std::clamp(startY, 0, height - 1)};
  // The clamped copy only picks the cell to open; Search uses startX and startY as they are set.
  blocked_[static_cast<std::size_t>(start.x) * height + start.y] = 0;
  Search();
}

void GridSearchDemo::Search() {
  const Vector2Int start{startX, startY}, goal{goalX, goalY};
  const auto t0 = std::chrono::steady_clock::now();
  auto found =
      search_.GetRoute({width, height}, start, goal, [this](Vector2Int c) { return Blocked(c); });
  const double us =
      std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - t0).count();
  // No value means that no route was found, while an empty list means that the start is the goal.
  // The label depends on this difference.
  route_.reset();
  if (found) {
    route_.emplace();
    // The stack has the first step on top, so popping it fills the list in travel order.
    for (; !found->empty(); found->pop()) route_->push_back(found->top());
  }
  char time[32];
  std::snprintf(time, sizeof time, "%.1f us", us);
  const std::string figures = std::to_string(search_.lastSteps()) + " steps, " + time + ", from " +
                              Cell(start) + " to " + Cell(goal);
  if (!route_)
    label_text_ = "No route within " + std::to_string(AStar::SEARCH_MAX) + " steps: " + figures;
  else if (route_->empty())
    label_text_ = "The start is the goal: an empty route, " + figures;
  else
    label_text_ = "Route of " + std::to_string(route_->size()) + " moves, " + figures;
  label_text_ +=
      "\nBlue: closed by the search.  Left click: goal.  Right click: start.  N: new walls.";
  // The label is optional; the text stays available through labelText().
  if (_label) _label->text = label_text_;
  Paint();
}

void GridSearchDemo::Paint() {
  std::vector<engine::Color> colours(cells_.size());
  for (int x = 0; x < width; ++x)
    for (int y = 0; y < height; ++y) {
      const AStar::Node* n = search_.nodeMap().Get(x, y);
      engine::Color c = Blocked({x, y}) ? kBlocked : kOpen;
      // The search also closes the walls it meets, so without the Blocked test they would be
      // painted as searched cells.
      if (!Blocked({x, y}) && n && n->Status() == AStar::NodeStatus::Closed) c = kClosed;
      colours[static_cast<std::size_t>(x) * height + y] = c;
    }
  // The start and goal fields may lie outside the grid, so cells are checked before the colour is
  // written.
  auto paint = [&](Vector2Int c, engine::Color colour) {
    if (c.x >= 0 && c.y >= 0 && c.x < width && c.y < height)
      colours[static_cast<std::size_t>(c.x) * height + c.y] = colour;
  };
  if (route_)
    for (const Vector2Int& c : *route_) paint(c, kRoute);
  // Painted after the route, which includes the goal, so that both ends stay visible. When they
  // share a cell, the goal's colour remains.
  paint({startX, startY}, kStart);
  paint({goalX, goalY}, kGoal);
  for (std::size_t i = 0; i < cells_.size(); ++i)
    if (auto* r = cells_[i].TryGet()) r->material().color = colours[i];
}

TORVANE_TYPE(GridSearchDemo, "GridSearchDemo") {
  t.Field("width", &GridSearchDemo::width);
  t.Field("height", &GridSearchDemo::height);
  t.Field("obstacleRate", &GridSearchDemo::obstacleRate);
  t.Field("seed", &GridSearchDemo::seed);
  t.Field("startX", &GridSearchDemo::startX);
  t.Field("startY", &GridSearchDemo::startY);
  t.Field("goalX", &GridSearchDemo::goalX);
  t.Field("goalY", &GridSearchDemo::goalY);
  t.Field("_label", &GridSearchDemo::_label);
}

}  // namespace Torvane
