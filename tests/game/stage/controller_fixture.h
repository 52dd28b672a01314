/*
 * Assembles a playable stage in code and lets a test decide when each flight ends. Start builds
 * the templates, tuning, managers, views and controller, then steps one frame, after which the
 * controller must have its model. Piece creates a piece and records its move requests in flights;
 * Tap sends it through the input manager, and Land runs the end action of the recorded request.
 * Start has to come first, because Piece and the model accessors go through controller.
 */
#pragma once
// A stage controller with its real collaborators built in code, and pieces whose flights the test
// lands by hand: the routing, continuations, sweeps and results without any motion or physics.

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/anim/animator.h"
#include "engine/core/runtime.h"
#include "engine/core/scene_object.h"
#include "engine/rx/message_broker.h"
#include "engine/ui/button.h"
#include "game/framework/orv_audio_manager.h"
#include "game/input/ui_base.h"
#include "game/model/piece_model.h"
#include "game/model/plate_model.h"
#include "game/motion/camera_vm.h"
#include "game/motion/order_view.h"
#include "game/motion/order_vm.h"
#include "game/motion/stock_view.h"
#include "game/motion/stock_vm.h"
#include "game/stage/in_game_input_manager.h"
#include "game/stage/in_game_scene_vm.h"
#include "game/stage/in_game_ui_vm.h"
#include "game/stage/stage_set.h"
#include "tests/common/tuning.h"

namespace stage_test {

class ControllerFixture : public ::testing::Test {
 protected:
  using PieceRef = std::shared_ptr<Torvane::PieceModel>;

  // Orders as (kind, count); the stage starts at the first frame.
  void Start(std::vector<std::pair<int, int>> orders, int stockCount = 5) {
    // The order and marker templates are made directly rather than with CreateObject, and the
    // fixture owns them. The order data holds their addresses, so they must outlive its use.
    orderTemplate = std::make_unique<engine::SceneObject>("Order");
    auto& view = orderTemplate->AddComponent<Torvane::OrderView>();
    auto& animator = orderTemplate->AddComponent<engine::Animator>();
    animator._states.push_back(engine::AnimatorState{"Clear", false, 1, "", {}});
    view._animator = &animator;
    for (int i = 0; i < 3; ++i) {
      auto& slot = orderTemplate->AddChild(
          std::make_unique<engine::SceneObject>("Slot" + std::to_string(i)));
      // Places the three slots at x = -1, 0 and 1.
      slot.transform().set_localPosition({static_cast<float>(i) - 1, 0, 0});
      view._poins.push_back(&slot.transform());
    }
    view._rootTransform =
        &orderTemplate->AddChild(std::make_unique<engine::SceneObject>("Markers")).transform();
    markerTemplate = std::make_unique<engine::SceneObject>("Marker");
    std::vector<OrderData> data;
    // All orders share one view and one marker template; only kind and count differ.
    for (auto [kind, count] : orders) data.push_back({kind, count, 1, &view, markerTemplate.get()});
    tuning = std::make_unique<torvane_test::Tuning>(std::move(data), stockCount);
    tuning->data.ClearDuration = 2;
    tuning->data.FailDuration = 3;

    auto& audio = engine::CreateObject("Audio").AddComponent<OrvAudioManager>();
    audio.seSource =
        &engine::CreateObject("SE", &audio.transform()).AddComponent<engine::AudioSource>();
    audio.bgmSource =
        &engine::CreateObject("BGM", &audio.transform()).AddComponent<engine::AudioSource>();
    engine::CreateObject("Input").AddComponent<Torvane::InGameInputManager>();
    engine::CreateObject("UIBase").AddComponent<UIBase>();

    auto& uiObject = engine::CreateObject("UI");
    ui = &uiObject.AddComponent<Torvane::InGameUIVM>();
    // Each tuple carries the addresses of the UI fields to fill, so one loop wires both result
    // panels.
    for (auto [panel, button, name] :
         {std::tuple{&ui->_gameClearPanel, &ui->_gameClearPanelBtn, "Clear"},
          std::tuple{&ui->_gameOverPanel, &ui->_gameOverPanelBtn, "GameOver"}}) {
      auto& p = engine::CreateObject(std::string(name) + "Panel", &uiObject.transform());
      auto& b = engine::CreateObject(std::string(name) + "Button", &p.transform());
      *button = &b.AddComponent<engine::Button>();
      *panel = &p;
      // Hidden from the start, so a panel found active later was opened by a result.
      p.SetActive(false);
    }

    auto& camera = engine::CreateObject("CameraVM").AddComponent<Torvane::CameraVM>();
    auto& orderObject = engine::CreateObject("OrderRow");
    auto& order = orderObject.AddComponent<Torvane::OrderVM>();
    order._orderParent = &orderObject.transform();
    auto& stockObject = engine::CreateObject("Stock");
    auto& stockView = stockObject.AddComponent<Torvane::StockView>();
    // Five slots are built whatever stockCount is, so StockSlot accepts 0 to 4.
    for (int i = 0; i < 5; ++i)
      stockView._poins.push_back(
          &engine::CreateObject("Slot" + std::to_string(i), &stockObject.transform()).transform());
    auto& stock = stockObject.AddComponent<Torvane::StockVM>();
    stock._view = &stockView;
    auto& stage = engine::CreateObject("Stage").AddComponent<Torvane::StageSet>();

    auto& c = engine::CreateObject("Controller").AddComponent<Torvane::InGameSceneVM>();
    // The references are set before the first frame, which is when the controller is expected to
    // build its model.
    c._ui = ui;
    c._camera = &camera;
    c._order = &order;
    c._stock = &stock;
    c._stage = &stage;
    controller = &c;
    orderVM = &order;
    stockVM = &stock;

    messages = std::make_shared<std::vector<std::string>>();
    // The callback holds its own shared pointer, so the list stays valid for as long as the
    // subscription does, even past the fixture's own reference.
    auto sink = messages;
    engine::rx::MessageBroker::Default()
        .Receive<std::string>()
        .Subscribe([sink](const std::string& m) { sink->push_back(m); })
        .AddTo(controller->gameObject());
    // The subscription above is already in place, so messages sent during this first frame are
    // counted too.
    rt.Step(0.01f);
    ASSERT_TRUE(controller->Model());
  }

  // A piece of the kind on a plate of its own (with a second piece that stays, so it never drops).
  PieceRef Piece(int kind) {
    auto p = std::make_shared<Torvane::PieceModel>(kind, 0, engine::Vector3{0, 0, 0});
    // The companion gets kind 99 and is never handed to the test, so it is not tapped and the
    // plate keeps a piece.
    auto keep = std::make_shared<Torvane::PieceModel>(99, 0, engine::Vector3{0, 0, 0});
    plates.push_back(std::make_unique<Torvane::PlateModel>(std::vector<PieceRef>{p, keep}, 0));
    holds.push_back(keep);
    // The lambda captures a raw pointer because a shared one, stored in the piece's own
    // subscription, could keep the piece alive. A new request replaces the earlier one, so flights
    // holds the latest flight of each piece.
    auto sub = p->OnMove().Subscribe(
        [this, raw = p.get()](const Torvane::PieceMoveRequest& r) { flights[raw] = r; });
    sub.AddTo(controller->gameObject());
    return p;
  }

  void Tap(const PieceRef& p) { Torvane::InGameInputManager::I()->TouchPiece(p); }
  // The flight of the piece ends: its end action runs.
  void Land(const PieceRef& p) {
    auto it = flights.find(p.get());
    ASSERT_NE(it, flights.end()) << "the piece is not flying";
    // The request is copied and its entry erased before onEnd runs, since the end action may send
    // the same piece on again. Erasing afterwards would throw away that new flight.
    auto r = it->second;
    flights.erase(it);
    r.onEnd();
  }
  bool Flying(const PieceRef& p) const { return flights.count(p.get()) != 0; }
  // Throws if the piece is not flying, so check Flying first when that is in doubt.
  engine::Transform* TargetOf(const PieceRef& p) const { return flights.at(p.get()).target; }
  Torvane::PieceMoveType TypeOf(const PieceRef& p) const { return flights.at(p.get()).type; }

  void Run(float seconds, float dt = 0.05f) {
    // Adding one half rounds to the nearest frame: Run(2) gives 40.5, cut to 40. Without it a
    // quotient just under a whole number would lose a frame.
    const int frames = static_cast<int>(seconds / dt + 0.5f);
    for (int i = 0; i < frames; ++i) rt.Step(dt);
  }

  Torvane::OrderModel& Order() { return *controller->Model()->Order(); }
  Torvane::StockModel& Stock() { return *controller->Model()->Stock(); }
  Torvane::GameStateType State() { return controller->Model()->GameState().Value(); }
  // Counts whole messages that are equal to m, not messages that contain it.
  int Count(const std::string& m) const {
    return static_cast<int>(std::count(messages->begin(), messages->end(), m));
  }
  engine::Transform* StockSlot(int i) { return stockVM->View().Poins()[i].Get(); }

  // Declared first and so destroyed last: the plates, tuning and templates below are released
  // while the runtime still exists.
  engine::Runtime rt;
  std::unique_ptr<engine::SceneObject> orderTemplate, markerTemplate;
  std::unique_ptr<torvane_test::Tuning> tuning;
  Torvane::InGameSceneVM* controller = nullptr;
  Torvane::InGameUIVM* ui = nullptr;
  Torvane::OrderVM* orderVM = nullptr;
  Torvane::StockVM* stockVM = nullptr;
  std::vector<std::unique_ptr<Torvane::PlateModel>> plates;
  std::vector<PieceRef> holds;
  // Keyed by address without owning the piece; an entry exists from the move request until Land.
  std::map<const Torvane::PieceModel*, Torvane::PieceMoveRequest> flights;
  std::shared_ptr<std::vector<std::string>> messages;
};

}  // namespace stage_test
