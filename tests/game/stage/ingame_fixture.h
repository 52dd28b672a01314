/*
 * Runs the shipped scene in a real runtime and gives tests a player's view of it. The constructor
 * loads the scene and steps it, after which a test taps through the input feed, advances frames
 * and reads the model. Taps start from a piece's world position, which the camera turns into a
 * screen point. The accessors look the scene objects up on each call, so they keep working after a
 * test reloads the scene.
 */
#pragma once
// The shipped in-game scene, run headless at 60 frames a second, with taps that travel the
// window's input path (InputFeed, the UI event system, the UI-gated strategy, the pointer ray).

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "engine/content/content.h"
#include "engine/core/runtime.h"
#include "engine/core/scene.h"
#include "engine/gfx/camera.h"
#include "engine/input/input.h"
#include "engine/physics2d/physics2d.h"
#include "engine/platform/screen.h"
#include "engine/ui/button.h"
#include "engine/ui/rect_transform.h"
#include "game/model/parameter.h"
#include "game/stage/in_game_scene_vm.h"
#include "game/stage/in_game_ui_vm.h"
#include "game/stage/piece_touch_target.h"
#include "game/stage/piece_view.h"
#include "game/stage/piece_vm.h"
#include "game/stage/plate_vm.h"

namespace stage_test {

class IngameFixture : public ::testing::Test {
 protected:
  static constexpr float kDt = 1.0f / 60;

  IngameFixture() {
    engine::Application::set_contentPath(TORVANE_SOURCE_DIR "/content");
    engine::InstallInputPhase(rt);
    engine::content::InstallSceneResolver();
    engine::SceneManager::LoadSceneNow("Ingame");
    Step(2);
  }

  void Step(int frames = 1) {
    for (int i = 0; i < frames; ++i) rt.Step(kDt);
  }
  // Rounds to the nearest whole frame: 0.3 s gives 18 frames, and the added half keeps a float
  // quotient just under 18 from losing one.
  void Run(float seconds) { Step(static_cast<int>(seconds / kDt + 0.5f)); }

  Torvane::InGameSceneVM& Controller() {
    auto* c = engine::FindFirstObjectByType<Torvane::InGameSceneVM>();
    EXPECT_NE(c, nullptr);
    return *c;
  }
  Torvane::InGameSceneModel& Model() { return *Controller().Model(); }
  Torvane::InGameUIVM& UI() { return *engine::FindFirstObjectByType<Torvane::InGameUIVM>(); }
  Torvane::ParameterData& Tuning() { return Torvane::Parameter::I()->Data(); }
  std::vector<Torvane::PieceVM*> Pieces() { return engine::FindObjectsByType<Torvane::PieceVM>(); }
  Torvane::GameStateType State() { return Model().GameState().Value(); }

  // Press and release at a screen point: down in the next frame, up in the one after.
  void TapScreen(engine::Vector2 p) {
    // The press and the release need a frame each, since setting both before a single step would
    // leave no frame in which the button is down. A tap therefore moves the game on by two frames.
    engine::InputFeed::MoveMouse(p);
    engine::InputFeed::SetMouseButton(0, true);
    Step();
    engine::InputFeed::SetMouseButton(0, false);
    Step();
  }
  engine::Vector2 ScreenOf(engine::Vector3 world) {
    const engine::Vector3 s = engine::Camera::main()->WorldToScreenPoint(world);
    return {s.x, s.y};
  }
  void Tap(Torvane::PieceVM& p) { TapScreen(ScreenOf(p.transform().position())); }
  void Click(const engine::Button& b) {
    const auto c = b.gameObject().GetComponent<engine::RectTransform>()->GetWorldCorners();
    // Corners 0 and 2 are diagonal opposites, so their average is the button's centre.
    TapScreen({(c[0].x + c[2].x) / 2, (c[0].y + c[2].y) / 2});
  }

  // A piece a player can take now: on its plate, not covered, and the first thing under it.
  bool Free(Torvane::PieceVM& p) {
    const auto& m = p.Model();
    if (!m || m->IsPicking()) return false;
    auto* target = p.gameObject().GetComponent<Torvane::PieceTouchTarget>();
    // The cover test and the ray answer different questions: a piece may have a clear centre while
    // its edge runs under a plate, so both must pass.
    if (target->IsCovered()) return false;
    const engine::Vector3 at = p.transform().position();
    // A ray of zero length is a point query: it reports what lies exactly under the piece's
    // centre.
    const auto hit = engine::Physics2D::Raycast({at.x, at.y}, {0, 0});
    return hit && &hit.collider->gameObject() == &p.gameObject();
  }
  bool AnyMoving() {
    for (auto* p : Pieces())
      if (p->Model() && p->Model()->IsMoveing()) return true;
    return false;
  }
  int FreeSlots() {
    int n = 0;
    // An empty entry in the stock's list counts as a free slot.
    for (const auto& s : Model().Stock()->StockPieceModels()) n += s ? 0 : 1;
    return n;
  }
  void WaitUntilSettled(float maxSeconds = 10) {
    // Waits for flights to land and for a pending order advance to finish, but gives up at the
    // time limit or as soon as the stage is decided. Callers must therefore check the state again
    // afterwards.
    for (int i = 0; i < static_cast<int>(maxSeconds / kDt) &&
                    (AnyMoving() || Model().Order()->IsNextOrderMove()) &&
                    State() == Torvane::GameStateType::Playing;
         ++i)
      Step();
  }

  engine::Runtime rt;
};

}  // namespace stage_test
