/*
 * Walks the object trees of the loaded scenes, gathers components by type and turns their state
 * into one JSON object, which a separate function writes out. Pieces are read before the stock,
 * because that pass fills the map from model to path by which stock slots are named. Where a scene
 * has several controllers, UI view models or audio managers, the first in hierarchy order speaks
 * for it. Absent parts become null instead of missing keys, so a reader can count on the same
 * top-level keys in every dump.
 */
#include "app/state_dump.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <unordered_map>

#include "engine/core/atomic_file.h"
#include "engine/core/runtime.h"
#include "game/capture/user_mouse_recorder.h"
#include "game/framework/orv_audio_manager.h"
#include "game/stage/in_game_scene_vm.h"
#include "game/stage/in_game_ui_vm.h"
#include "game/stage/piece_vm.h"
#include "game/stage/plate_vm.h"

namespace torvane::app {

using nlohmann::json;
using namespace Torvane;

namespace {

json Vec(engine::Vector3 v) {
  return json::array({v.x, v.y, v.z});
}

// Every component of the type in the loaded scenes, active or not, in hierarchy order.
template <class T>
void Collect(engine::SceneObject& o, std::vector<T*>& out) {
  // An object's own components come before those of its children, so front() of the result is the
  // one nearest the top of the first tree that has any.
  for (T* t : o.GetComponents<T>()) out.push_back(t);
  for (const auto& c : o.children()) Collect(*c, out);
}
template <class T>
std::vector<T*> All() {
  std::vector<T*> out;
  for (engine::Scene* s : engine::SceneManager::loadedScenes())
    for (const auto& r : s->roots()) Collect(*r, out);
  return out;
}

}  // namespace

engine::SceneObject* FindPieceByUid(const std::string& uid) {
  // Inactive pieces are searched too. Should two pieces share a uid, the first in hierarchy order
  // is returned.
  for (PieceVM* p : All<PieceVM>())
    if (p->Uid() == uid) return &p->gameObject();
  return nullptr;
}

json DumpState() {
  json j;
  j["frame"] = engine::Time::frameCount();
  j["time"] = engine::Time::time();
  j["timeScale"] = engine::Time::timeScale();

  const std::vector<InGameSceneVM*> controllers = All<InGameSceneVM>();
  // Null both without a controller and while the controller has no model; either way gameState,
  // order and stock come out as null.
  const InGameSceneModel* scene =
      controllers.empty() ? nullptr : controllers.front()->Model().get();
  j["gameState"] = scene ? json(GameStateName(scene->GameState().Value())) : json(nullptr);

  // Piece paths by model, for the stock slots.
  std::unordered_map<const PieceModel*, std::string> paths;
  json pieces = json::array();
  for (PieceVM* p : All<PieceVM>()) {
    json e;
    e["path"] = p->gameObject().path();
    e["uid"] = p->Uid();
    e["position"] = Vec(p->transform().position());
    // A piece without a model still gets an entry with the same keys: the id then comes from the
    // component, the layer is null and the flags are false. It is not entered in paths, so no
    // stock slot can name it.
    if (const auto& m = p->Model()) {
      paths[m.get()] = e["path"];
      e["id"] = m->Id();
      e["layer"] = m->Layer();
      e["isPicking"] = m->IsPicking();
      e["isMoveing"] = m->IsMoveing();
      e["isOrder"] = m->IsOrder();
    } else {
      e["id"] = p->PieceId();
      e["layer"] = nullptr;
      e["isPicking"] = e["isMoveing"] = e["isOrder"] = false;
    }
    pieces.push_back(std::move(e));
  }
  j["pieces"] = std::move(pieces);

  if (scene) {
    const OrderModel& o = *scene->Order();
    j["order"] = {{"currentOrderIndex", o.CurrentOrderIndex()},
                  {"clearOrderIndex", o.ClearOrderIndex()},
                  {"currentOrderStockCount", o.CurrentOrderStockCount()},
                  {"isNextOrderMove", o.IsNextOrderMove()},
                  {"currentPieceId", o.CurrentOrder().PieceId}};
    json slots = json::array();
    for (const auto& s : scene->Stock()->StockPieceModels()) {
      // Slots keep their positions: a piece in the first of two slots gives [path, null]. A slot
      // is also null when it holds a model that none of the listed pieces carries.
      auto it = s ? paths.find(s.get()) : paths.end();
      slots.push_back(it == paths.end() ? json(nullptr) : json(it->second));
    }
    j["stock"] = {{"slots", std::move(slots)}};
  } else {
    j["order"] = nullptr;
    j["stock"] = nullptr;
  }

  json plates = json::array();
  for (PlateVM* p : All<PlateVM>()) {
    json e;
    e["path"] = p->gameObject().path();
    e["active"] = p->gameObject().activeInHierarchy();
    e["position"] = Vec(p->transform().position());
    const auto& m = p->Model();
    e["layer"] = m ? json(m->Layer()) : json(nullptr);
    e["pieceCount"] = m ? json(m->Pieces().size()) : json(nullptr);
    // The reference is tested first, so View() is called only when a view is set.
    e["state"] = p->_view ? json(p->View().StateName()) : json(nullptr);
    plates.push_back(std::move(e));
  }
  j["plates"] = std::move(plates);

  const std::vector<InGameUIVM*> uis = All<InGameUIVM>();
  if (!uis.empty()) {
    const InGameUIVM& ui = *uis.front();
    // An unset panel reference reads as false, the same as a hidden panel; null is kept for a
    // scene without the UI view model.
    auto shown = [](const engine::Ref<engine::SceneObject>& panel) {
      return panel && panel->activeInHierarchy();
    };
    j["panels"] = {{"clear", shown(ui._gameClearPanel)}, {"gameOver", shown(ui._gameOverPanel)}};
  } else {
    j["panels"] = nullptr;
  }

  json audio = nullptr;
  const std::vector<OrvAudioManager*> managers = All<OrvAudioManager>();
  if (!managers.empty()) {
    const OrvAudioManager& a = *managers.front();
    // Gives the clip the source holds, which does not tell whether it is playing.
    auto clipName = [](const engine::Ref<engine::AudioSource>& src) -> json {
      if (!src || !src->clip()) return nullptr;
      return src->clip()->name();
    };
    audio = {{"bgm", clipName(a.bgmSource)},
             {"bgmVolume", a.BgmVolume()},
             {"seVolume", a.SeVolume()},
             {"lastSE", clipName(a.seSource)}};
  }
  j["audio"] = std::move(audio);

  json recorder = nullptr;
  if (auto* r = engine::FindFirstObjectByType<UserMouseRecorder>(); r && r->recorder()) {
    const auto records = r->recorder()->Records();
    const std::string& last = UserMouseRecorder::LastFile();
    recorder = {{"isRecording", r->recorder()->IsRecording()},
                {"isSimulating", r->recorder()->IsSimulating()},
                {"clickRecords", records.ClickRecords ? records.ClickRecords->size() : 0},
                {"moveRecords", records.MoveRecords ? records.MoveRecords->size() : 0},
                {"lastFile", last.empty() ? json(nullptr) : json(last)}};
  }
  j["recorder"] = std::move(recorder);
  return j;
}

void WriteStateDump(const json& dump, const std::string& fileOrDash) {
  // The whole text is made before any output starts. A string that is not valid UTF-8 makes the
  // JSON library throw its own exception here, and nothing is written.
  const std::string text = dump.dump(2) + "\n";
  if (fileOrDash == "-") {
    // Cleared so that a failure below does not report an error left by some earlier call; if it is
    // still 0 then, the message says "write error".
    errno = 0;
    // The flush belongs to the test, because fwrite may only fill the buffer and a full disk would
    // show up later.
    const bool ok =
        std::fwrite(text.data(), 1, text.size(), stdout) == text.size() && std::fflush(stdout) == 0;
    if (!ok)
      throw std::runtime_error("cannot write the state dump to standard output: " +
                               std::string(errno ? std::strerror(errno) : "write error"));
    return;
  }
  std::string why;
  if (!engine::WriteFileAtomically(fileOrDash, text, &why))
    throw std::runtime_error("cannot write the state dump " + fileOrDash + ": " + why);
}

}  // namespace torvane::app
