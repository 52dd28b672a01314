/*
 * Builds a stage of a chosen size as JSON and writes it out as a loadable scene in a content
 * folder of its own. The shipped scene is read, its stage object is swapped for the generated one,
 * and the result is saved beside links to the shipped templates, data and resources. Objects refer
 * to each other by numeric id, so the generated ids and the one carried over from the replaced
 * stage must stay consistent.
 */
#include "tests/common/stage_generator.h"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>

#include "engine/content/content.h"

namespace torvane_test {

using engine::Json;

namespace {

// The cell leaves a gap of 0.3 between neighbouring plates both ways.
constexpr float kCellW = 3.5f, kCellH = 1.7f;  // the rectangular plate is 3.2 x 1.4
constexpr int kKinds = 4;

}  // namespace

// Ids are handed out consecutively from firstId, so the same shape and firstId give the same node.
// Counts are raised to at least one layer, one plate and one piece per plate.
Json GenerateStageNode(const StageShape& shape, long long firstId) {
  long long id = firstId;
  const long long stageSetId = id++;
  const long long backId = id++;
  const int layers = std::max(1, shape.layers);
  const int plates = std::max(1, shape.plates);
  const int pieces = std::max(plates, shape.pieces);
  Json list = Json::array();
  Json layerNodes = Json::array();
  int plate = 0, piece = 0;
  for (int l = 0; l < layers; ++l) {
    // The remainder goes to the first layers: 200 plates over 3 layers give 67, 67 and 66. A layer
    // may be empty when there are more layers than plates.
    const int here = plates / layers + (l < plates % layers ? 1 : 0);
    // A near-square grid: 67 plates take 9 columns, so plate 10 of layer 0 sits in column 1, row
    // 1, at x = -10.5, y = -1.7.
    const int cols = std::max(1, static_cast<int>(std::ceil(std::sqrt(static_cast<float>(here)))));
    Json roots = Json::array();
    for (int i = 0; i < here; ++i, ++plate) {
      // Layers are offset by half a cell, so that lower plates peek out between upper ones.
      const float x = (static_cast<float>(i % cols) - (cols - 1) / 2.0f) * kCellW + 0.5f * l;
      const float y = -(static_cast<float>(i / cols)) * kCellH + 0.4f * l;
      // `plate` runs on across layers, so spare pieces go to the first plates of the whole stage,
      // one each.
      const int count = pieces / plates + (plate < pieces % plates ? 1 : 0);
      const long long plateId = id++, anchorId = id++;
      Json children = Json::array();
      children.push_back({{"template", "Templates/PlateRect"},
                          {"name", "Plate"},
                          {"id", plateId},
                          {"transform", {{"position", {0, 0, 0}}}},
                          {"set", {{"PlateView", {{"_jointTarget", {{"ref", anchorId}}}}}}}});
      children.push_back(
          {{"template", "Templates/PlateAnchor"}, {"name", "Anchor"}, {"id", anchorId}});
      Json refs = Json::array();
      for (int k = 0; k < count; ++k, ++piece) {
        // Five pieces sit at -1.2, -0.6, 0, 0.6 and 1.2; a lone piece is centred, which also
        // avoids dividing by zero.
        const float px = count == 1 ? 0 : -1.2f + 2.4f * static_cast<float>(k) / (count - 1);
        const long long pieceId = id++;
        children.push_back({{"template", "Templates/Piece" + std::to_string(piece % kKinds)},
                            {"name", "Piece" + std::to_string(k)},
                            {"id", pieceId},
                            {"transform", {{"position", {px, 0, -0.1}}}}});
        refs.push_back({{"ref", pieceId}});
      }
      list.push_back({{"LayerIndex", l}, {"PlateVM", {{"ref", plateId}}}, {"PieceVMs", refs}});
      roots.push_back({{"name", "Plate" + std::to_string(i)},
                       {"transform", {{"position", {x, y, 0}}}},
                       {"children", std::move(children)}});
    }
    layerNodes.push_back({{"name", "Layer" + std::to_string(l)},
                          {"transform", {{"position", {0, 0, l}}}},
                          {"children", std::move(roots)}});
  }
  layerNodes.push_back({{"name", "BackHoles"}, {"id", backId}});
  // The two distances equal the z steps given to layers and pieces above. StageSet must stay the
  // first component, since ReplaceStage writes its id there.
  return {{"name", "Stage"},
          {"components", Json::array({{{"type", "StageSet"},
                                       {"id", stageSetId},
                                       {"stockTransform", {{"ref", backId}}},
                                       {"_layerDistance", 1},
                                       {"_pieceDistance", -0.1},
                                       {"_plateSetDatas", std::move(list)}}})},
          {"children", std::move(layerNodes)}};
}

Json ReplaceStage(Json scene, Json stage) {
  // The controller refers to the stage's StageSet; it keeps the id of the one it replaces.
  for (Json& o : scene["objects"]) {
    if (o.value("name", "") != "Stage") continue;
    for (const Json& c : o["components"])
      if (c.value("type", "") == "StageSet") stage["components"][0]["id"] = c["id"];
    // The old id has to be copied before this, as the assignment destroys the object it is read
    // from.
    o = std::move(stage);
    return scene;
  }
  throw engine::ContentError("the scene has no object named \"Stage\"");
}

void WriteGeneratedScene(const std::string& shipped, const std::string& outDir,
                         const std::string& name, const StageShape& shape) {
  namespace fs = std::filesystem;
  Json scene = engine::content::ReadJsonFile(shipped + "/Scenes/Ingame.json");
  scene = ReplaceStage(std::move(scene), GenerateStageNode(shape));
  fs::create_directories(outDir + "/Scenes");
  for (const char* sub : {"Templates", "Data", "Resources"}) {
    const fs::path link = fs::path(outDir) / sub;
    // Made afresh: a link left by a run from another checkout must not point there.
    std::error_code ec;
    // symlink_status looks at the link itself, so a dangling one is removed too; a real folder is
    // kept.
    if (fs::is_symlink(fs::symlink_status(link, ec))) fs::remove(link, ec);
    if (!fs::exists(link, ec))
      fs::create_directory_symlink(fs::absolute(fs::path(shipped) / sub), link);
  }
  const std::string file = outDir + "/Scenes/" + name + ".json";
  std::ofstream out(file);
  out << scene.dump();
  // Flushing first brings out errors in buffered writes; a file that failed to open is caught here
  // as well.
  if (!out.flush()) throw engine::ContentError(file + ": cannot write the generated scene");
}

}  // namespace torvane_test
