#pragma once
// A scripted player for tests and benchmarks: finds where a person would tap next and taps there
// through the window's input path (engine::InputFeed), so a tap's ray cast and cover test run.

#include <algorithm>
#include <optional>
#include <vector>

#include "engine/core/runtime.h"
#include "engine/gfx/camera.h"
#include "engine/input/input.h"
#include "engine/platform/screen.h"
#include "game/model/piece_model.h"
#include "game/stage/in_game_scene_vm.h"
#include "game/stage/piece_touch_target.h"

namespace torvane_test {

// Where a person would tap next: an uncovered piece on screen, one of the current order's kind
// when there is one, else any; none when nothing can be tapped. Pieces of upper layers are tried
// first, so that few cover tests run.
inline std::optional<engine::Vector2> NextTapPoint() {
  using namespace engine;
  auto* controller = FindFirstObjectByType<Torvane::InGameSceneVM>();
  if (!controller || !controller->Model()) return std::nullopt;
  const Torvane::OrderModel& order = *controller->Model()->Order();
  const int wanted = order.IsNextOrderMove() ? -1 : order.CurrentOrder().PieceId;
  Camera* camera = Camera::main();
  struct Candidate {
    Torvane::PieceTouchTarget* target;
    Vector2 screen;
    int rank;
  };
  std::vector<Candidate> candidates;
  for (Torvane::PieceTouchTarget* t : FindObjectsByType<Torvane::PieceTouchTarget>()) {
    const auto& m = t->Model();
    if (!m || m->IsPicking()) continue;
    const Vector3 s = camera->WorldToScreenPoint(t->transform().position());
    if (s.x < 0 || s.y < 0 || s.x >= static_cast<float>(Screen::width()) ||
        s.y >= static_cast<float>(Screen::height()))
      continue;
    candidates.push_back({t, {s.x, s.y}, (m->Id() == wanted ? 0 : 1000) + m->Layer()});
  }
  std::stable_sort(candidates.begin(), candidates.end(),
                   [](const Candidate& a, const Candidate& b) { return a.rank < b.rank; });
  for (const Candidate& c : candidates)
    if (!c.target->IsCovered()) return c.screen;
  return std::nullopt;
}

// A tap through the window's input path: pressed in one frame, released in the next.
inline void Tap(engine::Runtime& rt, engine::Vector2 screen, float dt) {
  engine::InputFeed::MoveMouse(screen);
  engine::InputFeed::SetMouseButton(0, true);
  rt.Step(dt);
  engine::InputFeed::SetMouseButton(0, false);
  rt.Step(dt);
}

inline bool TapNextPiece(engine::Runtime& rt, float dt) {
  const auto at = NextTapPoint();
  if (at) Tap(rt, *at, dt);
  return at.has_value();
}

}  // namespace torvane_test
