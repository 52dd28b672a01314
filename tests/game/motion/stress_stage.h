#pragma once
// A generated stress stage: the shipped in-game scene with its board replaced by `layers` layers
// of `platesPerLayer` rectangular plates, each pinned by `piecesPerPlate` pieces of rotating kinds.
// Shared by the stage tests and the stage benchmark. The scene is registered under `name` and
// built from a file written beside the other temporary files.

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "engine/content/content.h"
#include "engine/core/runtime.h"
#include "engine/core/scene.h"
#include "engine/input/input.h"
#include "engine/render/camera.h"
#include "engine/ui/screen.h"
#include "game/stage/in_game_scene_vm.h"
#include "game/stage/piece_model.h"
#include "game/stage/piece_touch_target.h"

namespace motion_test {

struct StressStage {
  int layers = 10;
  int platesPerLayer = 20;
  int piecesPerPlate = 5;

  int plates() const { return layers * platesPerLayer; }
  int pieces() const { return plates() * piecesPerPlate; }

  // The scene as JSON, from the shipped scene of the current content folder.
  engine::Json Scene() const {
    engine::Json scene =
        engine::content::ReadJsonFile(engine::Application::contentPath() + "/Scenes/Ingame.json");
    static const float kPieceAt[][2] = {
        {0, 0}, {-1.1f, 0.33f}, {1.1f, -0.33f}, {-1.1f, -0.33f}, {1.1f, 0.33f}};
    const int columns = 4;
    long long id = 100000;
    int kind = 0;
    for (auto& root : scene["objects"]) {
      if (root["name"] != "Stage") continue;
      engine::Json children = engine::Json::array();
      engine::Json sets = engine::Json::array();
      for (int l = 0; l < layers; ++l) {
        engine::Json layer = {{"name", "Layer" + std::to_string(l)},
                              {"transform", {{"position", {0, 0, static_cast<float>(l)}}}},
                              {"children", engine::Json::array()}};
        // Plates of a layer stand apart on a grid; odd layers are offset so they overlap the
        // layer above and the covering test has work to do.
        const float shift = l % 2 == 0 ? 0.0f : 0.9f;
        for (int p = 0; p < platesPerLayer; ++p) {
          const float x = (static_cast<float>(p % columns) - 1.5f) * 3.5f + shift;
          const float y = 2.4f - static_cast<float>(p / columns) * 1.8f - shift / 2;
          const long long anchorId = id++, plateId = id++;
          engine::Json plateRoot = {
              {"name", "Plate" + std::to_string(p)},
              {"transform", {{"position", {x, y, 0}}}},
              {"children",
               {{{"id", plateId},
                 {"name", "Plate"},
                 {"template", "Templates/PlateRect"},
                 {"set", {{"PlateView", {{"_jointTarget", {{"ref", anchorId}}}}}}}},
                {{"id", anchorId}, {"name", "Anchor"}, {"template", "Templates/PlateAnchor"}}}}};
          engine::Json pieceRefs = engine::Json::array();
          for (int k = 0; k < piecesPerPlate; ++k) {
            const long long pieceId = id++;
            const float* at = kPieceAt[k % 5];
            plateRoot["children"].push_back(
                {{"id", pieceId},
                 {"name", "Piece" + std::to_string(k)},
                 {"template", "Templates/Piece" + std::to_string(kind++ % 4)},
                 {"transform", {{"position", {at[0], at[1], -0.1f}}}}});
            pieceRefs.push_back({{"ref", pieceId}});
          }
          layer["children"].push_back(plateRoot);
          sets.push_back(
              {{"LayerIndex", l}, {"PlateVM", {{"ref", plateId}}}, {"PieceVMs", pieceRefs}});
        }
        children.push_back(layer);
      }
      // Keep the background hole holder the stage set refers to.
      for (const auto& c : root["children"])
        if (c["name"] == "BackHoles") children.push_back(c);
      root["children"] = children;
      for (auto& comp : root["components"])
        if (comp["type"] == "StageSet") comp["_plateSetDatas"] = sets;
    }
    return scene;
  }

  // Writes the scene and registers it with the scene manager under `name`.
  void Register(const std::string& name) const {
    const std::filesystem::path file =
        std::filesystem::temp_directory_path() / ("torvane_" + name + ".json");
    std::ofstream(file) << Scene().dump();
    const std::string path = file.string();
    engine::SceneManager::RegisterScene(
        name, [path](engine::Scene& s) { engine::content::BuildScene(s, path); });
  }
};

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

}  // namespace motion_test
