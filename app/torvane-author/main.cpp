// The authoring tool: runs authoring commands on content files and writes them back.
//
//   torvane-author attach [--content DIR] SCENE_FILE
//   torvane-author capture RECORD.json --out FILE.mp4 [...]   (see app/capture.h)
//
// "attach" is the stage assembler's automatic attach ("プレートとピースの自動アタッチ"): for every
// StageSet in the scene it collects the plates and pieces of its hierarchy into its plate list and
// normalises their depths. Only those values change in the file; templates stay templates.

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "app/capture.h"
#include "engine/content/content.h"
#include "engine/core/atomic_file.h"
#include "engine/core/runtime.h"
#include "app/torvane-author/stage_check.h"
#include "engine/core/scene.h"
#include "game/stage/piece_view.h"
#include "game/stage/piece_vm.h"
#include "game/stage/plate_vm.h"
#include "game/stage/stage_set.h"

namespace fs = std::filesystem;
using engine::Json;
using engine::SceneObject;

namespace {

// Returns the exit status, so that a caller can report and leave in one statement.
int Fail(const std::string& msg) {
  std::fprintf(stderr, "torvane-author: %s\n", msg.c_str());
  return 2;
}

const char* kUsage =
    "usage: torvane-author attach [--content DIR] SCENE_FILE\n"
    "       torvane-author solve [--content DIR] [--time-limit S] [--out FILE] SCENE\n"
    "       torvane-author validate [--content DIR] [--time-limit S] [--no-play] SCENE...\n"
    "  attach   collect each stage's plates and pieces into its StageSet and set their depths\n"
    "  solve    print a winning tap sequence as a --script file, or say that none exists\n"
    "  validate check kind counts, covers, fall paths and the solver's answer, played headless;\n"
    "           one line per problem, exit status 1 when there is one\n"
    "SCENE is a scene name under the content folder's Scenes/ or a scene file.\n";

// Built objects and the JSON nodes of the file they came from.
struct NodeMap {
  // Each pointer leads to an element of an "objects" or "children" array of the document. Those
  // arrays must not grow or shrink while the map is in use; adding keys to a node leaves its
  // element in place.
  std::map<const SceneObject*, Json*> nodes;
  // One above the highest integer id met by Walk: ids 3 and 7 give 8. Every root must be walked
  // before RefTo hands out ids, or a new id could equal one further down the file.
  long long nextId = 1;

  void Walk(const SceneObject& o, Json& j) {
    nodes[&o] = &j;
    if (auto id = j.find("id"); id != j.end() && id->is_number_integer())
      nextId = std::max(nextId, id->get<long long>() + 1);
    auto ch = j.find("children");
    if (ch == j.end() || !ch->is_array()) return;
    // A template's own children come first; the file's children follow them.
    const size_t first = o.children().size() - ch->size();
    // Pairs by position from the end: with five built children and two in the file, first is 3, so
    // the file's child 0 goes with built child 3. Built children 0 to 2 get no node, which is how
    // NodeOf recognises what a template brought in.
    for (size_t i = 0; i < ch->size(); ++i) Walk(*o.children()[first + i], (*ch)[i]);
  }
  Json& NodeOf(const SceneObject& o, const std::string& what) {
    auto it = nodes.find(&o);
    if (it == nodes.end())
      throw engine::ContentError("the " + what + " on \"" + o.path() +
                                 "\" lies inside a template; put it on a node of the scene file");
    return *it->second;
  }
  Json RefTo(const SceneObject& o, const std::string& what) {
    Json& n = NodeOf(o, what);
    // An id already in the file is kept, so existing references to it still hold, and a second
    // call for the same object returns the same reference.
    if (!n.contains("id")) n["id"] = nextId++;
    return Json{{"ref", n["id"]}};
  }
};

// Only the depth changes; x and y stay as the file has them.
void SetDepth(NodeMap& map, const SceneObject& o, const std::string& what) {
  Json& n = map.NodeOf(o, what);
  Json& t = n["transform"];
  // The [] above adds a null when the node has no transform, so a missing one is turned into an
  // object here before position is looked up.
  if (!t.is_object()) t = Json::object();
  Json& p = t["position"];
  // Without a usable position in the file, x and y come from the built object, so that writing the
  // depth does not move it to the origin. The 0 is a placeholder, replaced below.
  if (!p.is_array() || p.size() != 3) {
    const engine::Vector3 v = o.transform().localPosition();
    p = Json::array({v.x, v.y, 0});
  }
  // Six decimals keep the file readable (0.1, not 0.10000000149).
  p[2] = std::round(static_cast<double>(o.transform().localPosition().z) * 1e6) / 1e6;
}

void Collect(const SceneObject& o, std::vector<Torvane::StageSet*>& out) {
  for (auto* s : o.GetComponents<Torvane::StageSet>()) out.push_back(s);
  for (const auto& c : o.children()) Collect(*c, out);
}

// Holds the scene twice: as the raw document, which is edited and saved, and as built objects,
// which supply the new values. The built scene is never written back itself. Saving comes last, so
// an error in any stage leaves the file as it was.
int Attach(const std::string& file) {
  Json doc = engine::content::ReadJsonFile(file);
  engine::Scene scene("Authoring");
  engine::content::BuildScene(scene, file);
  // Roots are paired with the document's objects by index, so both must have the same number
  // before Walk starts.
  if (!doc.contains("objects") || !doc["objects"].is_array() ||
      doc["objects"].size() != scene.roots().size())
    throw engine::ContentError(file + ": expected {\"objects\": [...]}");
  NodeMap map;
  for (size_t i = 0; i < scene.roots().size(); ++i) map.Walk(*scene.roots()[i], doc["objects"][i]);

  std::vector<Torvane::StageSet*> stages;
  for (const auto& r : scene.roots()) Collect(*r, stages);
  if (stages.empty()) throw engine::ContentError(file + ": the scene has no StageSet");

  for (Torvane::StageSet* stage : stages) {
    // Must run first: the code below only copies into the document what this call leaves in the
    // built objects and in PlateSetDatas().
    stage->SetupSerializeField();
    const SceneObject& root = stage->gameObject();
    // Layers and plate roots moved too, including those that hold no plate.
    for (const auto& layer : root.children()) {
      // Layer nodes and plate roots need a node of their own in the file; SetDepth throws for one
      // that lies inside a template.
      SetDepth(map, *layer, "layer node");
      for (const auto& plateRoot : layer->children()) SetDepth(map, *plateRoot, "plate root");
    }
    Json list = Json::array();
    for (const PlateSetData& d : stage->PlateSetDatas()) {
      const SceneObject& plate = d.PlateVM->gameObject();
      if (map.nodes.count(&plate)) SetDepth(map, plate, "PlateVM");
      Json pieces = Json::array();
      for (const auto& p : d.PieceVMs) {
        if (map.nodes.count(&p->gameObject())) SetDepth(map, p->gameObject(), "PieceVM");
        // The list names pieces by id, so a piece that has none gets one in the file here. A piece
        // inside a template cannot be named this way and ends the run with an error.
        pieces.push_back(map.RefTo(p->gameObject(), "PieceVM"));
      }
      list.push_back(Json{{"LayerIndex", d.LayerIndex},
                          {"PlateVM", map.RefTo(plate, "PlateVM")},
                          {"PieceVMs", std::move(pieces)}});
    }
    Json& node = map.NodeOf(root, "StageSet");
    bool written = false;
    // A node without "components" gets a null here, which loops zero times and so ends in the
    // error below.
    for (Json& c : node["components"])
      if (c.value("type", "") == "StageSet") {
        c["_plateSetDatas"] = list;
        written = true;
      }
    if (!written)
      throw engine::ContentError(file + ": the StageSet of \"" + root.path() +
                                 "\" comes from a template; add it to the scene file");
  }

  std::string why;
  if (!engine::WriteFileAtomically(file, doc.dump(1) + "\n", &why))
    throw engine::ContentError(file + ": cannot write the scene: " + why);
  std::printf("%s: %zu stage(s) attached\n", file.c_str(), stages.size());
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  std::vector<std::string> args(argv + 1, argv + argc);
  // Help that was asked for goes to standard output with status 0; a call without arguments prints
  // the same text to standard error with status 2.
  if (args.empty() || args[0] == "--help") {
    std::fputs(kUsage, args.empty() ? stderr : stdout);
    std::fputs(torvane::app::kCaptureUsage, args.empty() ? stderr : stdout);
    return args.empty() ? 2 : 0;
  }
  // These two get the command name as well and start reading at index 1, while capture gets only
  // what follows its name.
  if (args[0] == "solve") return RunSolve(args);
  if (args[0] == "validate") return RunValidate(args);
  if (args[0] == "capture")
    return torvane::app::RunCapture(std::vector<std::string>(args.begin() + 1, args.end()));
  if (args[0] != "attach") return Fail("unknown command \"" + args[0] + "\"");
  std::string content, file;
  for (size_t i = 1; i < args.size(); ++i) {
    if (args[i] == "--content") {
      if (i + 1 >= args.size()) return Fail("--content needs a value");
      content = args[++i];
    } else if (file.empty()) {
      file = args[i];
    } else {
      return Fail("attach takes one scene file");
    }
  }
  if (file.empty()) return Fail("attach needs a scene file");
  std::error_code ec;
  if (!fs::is_regular_file(file, ec)) return Fail(file + ": no such scene file");
  // Two levels up from the file: game/content/Scenes/A.json gives game/content. For the relative
  // path Scenes/A.json the result is empty, so the directory test fails and --content has to be
  // given.
  if (content.empty()) content = fs::path(file).parent_path().parent_path().string();
  if (!fs::is_directory(content, ec))
    return Fail("content folder \"" + content + "\" does not exist");

  // Set before Attach builds the scene.
  engine::Application::set_contentPath(content);
  engine::Application::set_isEditor(true);
  // Declared outside Attach, so it outlives the scene built there.
  engine::Runtime rt;
  engine::content::SetChecks(false);
  try {
    return Attach(file);
  } catch (const engine::ContentError& e) {
    return Fail(e.what());
  } catch (const std::exception& e) {
    // Other exceptions, such as those of the JSON library, do not name the scene file, so its name
    // is put in front.
    return Fail(file + ": " + e.what());
  }
}
