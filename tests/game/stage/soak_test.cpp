// Soak: many seeded random games on random generated stages, with the stage's invariants checked
// after every frame. Each game's player has its own care: from one that taps what a person would
// (an uncovered piece of the current order's kind) to one that taps covered pieces, the stock and
// empty space alike, reaching the corners a careful player never does.

#include <gtest/gtest.h>

#include <map>
#include <random>
#include <set>
#include <sstream>

#include "engine/content/content.h"
#include "game/stage/in_game_scene_vm.h"
#include "game/stage/piece_vm.h"
#include "tests/common/scratch_dir.h"
#include "tests/common/stage_generator.h"
#include "tests/common/tap_player.h"

using namespace engine;
using Torvane::GameStateType;

namespace {

constexpr int kGames = 200;
constexpr int kFramesPerGame = 400;
constexpr float kDt = 1.0f / 15;  // coarse frames: more play per frame, a few fixed steps each

// Checks the invariants of the stage after a frame; returns the first broken one, or "".
class Invariants {
 public:
  std::string Check() {
    auto* controller = FindFirstObjectByType<Torvane::InGameSceneVM>();
    if (!controller || !controller->Model()) return "the stage controller is gone";
    const auto& model = *controller->Model();
    const auto& slots = model.Stock()->StockPieceModels();
    std::set<const Torvane::PieceModel*> pieces;
    for (auto* vm : FindObjectsByType<Torvane::PieceVM>())
      if (vm->Model()) pieces.insert(vm->Model().get());
    if (first_) {
      stockSize_ = slots.size();
      pieceCount_ = pieces.size();
      first_ = false;
    }
    if (slots.size() != stockSize_) return "the stock changed size";
    if (pieces.size() != pieceCount_)
      return "pieces went missing or appeared: " + std::to_string(pieceCount_) + " then " +
             std::to_string(pieces.size());
    std::set<const Torvane::PieceModel*> inStock;
    for (const auto& p : slots) {
      if (!p) continue;
      if (!inStock.insert(p.get()).second) return "a piece fills two stock slots";
      if (!pieces.count(p.get())) return "the stock holds a piece that is not on the stage";
      if (p->IsOrder()) return "a piece is both in the stock and an order";
    }
    const GameStateType s = model.GameState().Value();
    if (s != state_) {
      const bool allowed = (state_ == GameStateType::Ready && s == GameStateType::Playing) ||
                           (state_ == GameStateType::Playing &&
                            (s == GameStateType::GameClear || s == GameStateType::GameOver));
      if (!allowed)
        return std::string("the game state went ") + Torvane::GameStateName(state_) + " -> " +
               Torvane::GameStateName(s);
      state_ = s;
    }
    return "";
  }
  GameStateType state() const { return state_; }

 private:
  bool first_ = true;
  size_t stockSize_ = 0, pieceCount_ = 0;
  GameStateType state_ = GameStateType::Ready;
};

// A random tap point: a piece of the stage (covered or not) most of the time, else anywhere.
Vector2 RandomTap(std::mt19937& rng) {
  std::vector<Torvane::PieceTouchTarget*> targets = FindObjectsByType<Torvane::PieceTouchTarget>();
  std::uniform_real_distribution<float> unit(0, 1);
  if (!targets.empty() && unit(rng) < 0.85f) {
    auto* t = targets[std::uniform_int_distribution<size_t>(0, targets.size() - 1)(rng)];
    const Vector3 s = Camera::main()->WorldToScreenPoint(t->transform().position());
    return {s.x, s.y};
  }
  return {unit(rng) * static_cast<float>(Screen::width()),
          unit(rng) * static_cast<float>(Screen::height())};
}

TEST(SoakTest, SeededRandomGamesOnRandomStagesKeepTheStageInvariants) {
  const torvane_test::ScratchDir scratch;
  const std::string dir = scratch / "content";
  Screen::SetSize(1080, 1920);
  std::map<std::string, int> outcomes;
  // One runtime for every game, as one session of play: each game loads its stage afresh.
  Application::set_contentPath(dir);
  Runtime rt;
  InstallInputPhase(rt);
  content::InstallSceneResolver();
  long frames = 0;
  for (int game = 0; game < kGames; ++game) {
    std::mt19937 rng(static_cast<unsigned>(game));
    // Every order of the shipped data must be fillable: at least 24 pieces, six of each kind.
    const torvane_test::StageShape shape{std::uniform_int_distribution<int>(1, 4)(rng),
                                         std::uniform_int_distribution<int>(3, 14)(rng),
                                         std::uniform_int_distribution<int>(24, 40)(rng)};
    const std::string scene = "Soak" + std::to_string(game);
    torvane_test::WriteGeneratedScene(TORVANE_SOURCE_DIR "/content", dir, scene, shape);
    InputFeed::Reset();
    SceneManager::LoadSceneNow(scene);
    Invariants inv;
    std::ostringstream where;
    where << "game " << game << " (layers " << shape.layers << ", plates " << shape.plates
          << ", pieces " << shape.pieces << ")";
    std::uniform_real_distribution<float> unit(0, 1);
    const float care = game % 2 ? 1.0f : unit(rng);  // half the players are careful throughout
    bool pressed = false;
    Ref<Torvane::InGameSceneVM> controller;
    auto restarted = [&](int f) {
      auto* now = FindFirstObjectByType<Torvane::InGameSceneVM>();
      if (f == 0) controller = now;
      return f > 0 && (!controller || controller.TryGet() != now);
    };
    bool ended = false;
    for (int f = 0; f < kFramesPerGame && !ended; ++f, ++frames) {
      if (pressed) {
        InputFeed::SetMouseButton(0, false);
        pressed = false;
      } else if (std::uniform_int_distribution<int>(0, 1)(rng) == 0) {
        const auto careful = unit(rng) < care ? torvane_test::NextTapPoint() : std::nullopt;
        InputFeed::MoveMouse(careful ? *careful : RandomTap(rng));
        InputFeed::SetMouseButton(0, true);
        pressed = true;
      }
      rt.Step(kDt);
      ASSERT_EQ(rt.TakeLoadError(), "") << where.str();
      // A random tap may open the pause menu and press its restart: that game ends there.
      if (restarted(f)) {
        ++outcomes["Restarted"];
        ended = true;
        break;
      }
      const std::string broken = inv.Check();
      ASSERT_EQ(broken, "") << where.str() << ", frame " << f;
      // The game is over; a random tap may press the panel's button, which starts a new one.
      if (inv.state() == GameStateType::GameClear || inv.state() == GameStateType::GameOver) break;
    }
    if (!ended) ++outcomes[Torvane::GameStateName(inv.state())];
    InputFeed::Reset();
  }
  std::ostringstream summary;
  for (const auto& [state, n] : outcomes) summary << " " << state << " " << n;
  RecordProperty("outcomes", summary.str());
  std::printf("soak: %d games, %ld frames;%s\n", kGames, frames, summary.str().c_str());
}

}  // namespace
