/*
 * Runs a stage from start to result. A touched piece flies to the current order or else to the
 * stock, and the landing callbacks decide what follows: the next order, a sweep of the stock, or
 * the end. Results travel as GameOver and Clear messages, which this class both publishes and
 * receives, and which count only while the state is Playing. The models are updated when a flight
 * starts, so the rules run ahead of what is seen.
 */
#include "game/stage/in_game_scene_vm.h"

#include <algorithm>

#include "engine/rx/frame_streams.h"
#include "engine/rx/message_broker.h"
#include "game/model/piece_model.h"
#include "game/model/stage_tuning.h"
#include "game/motion/camera_vm.h"
#include "game/motion/order_vm.h"
#include "game/motion/stock_vm.h"
#include "game/stage/in_game_input_manager.h"
#include "game/stage/in_game_ui_vm.h"
#include "game/stage/piece_vm.h"
#include "game/stage/stage_set.h"

namespace Torvane {

using engine::rx::MessageBroker;

void InGameSceneVM::OnStart() {
  Init(std::make_shared<InGameSceneModel>());
}

// The tuning comes first because the models' view-models and the stage may read it. The base Init
// comes last, as prop is moved into it and is empty afterwards.
void InGameSceneVM::Init(std::shared_ptr<InGameSceneModel> prop) {
  StageTuning().Init();
  _ui->Init(prop->UI());
  _camera->Init(prop->Camera());
  _order->Init(prop->Order());
  _stock->Init(prop->Stock());
  _stage->Init();
  VM::Init(std::move(prop));
}

bool InGameSceneVM::IsPlaying() const {
  return _prop && _prop->GameState().Value() == GameStateType::Playing;
}

// The subscription is tied to this game object, which matters because callers capture a bare this.
void InGameSceneVM::After(float seconds, std::function<void()> fn) {
  engine::rx::Timer(seconds).Subscribe([fn = std::move(fn)] { fn(); }).AddTo(gameObject());
}

// Playing is set first, since every filter below tests it. The check for a hopeless stage comes
// last, because its GameOver message would go unheard before the subscriptions exist.
void InGameSceneVM::SetEvent() {
  _prop->ChangeState(GameStateType::Playing);
  InGameInputManager::Required()
      .OnInputTouchPiece()
      .Where([this](const std::shared_ptr<PieceModel>&) { return IsPlaying(); })
      .Subscribe([this](const std::shared_ptr<PieceModel>& m) { OnTouchPiece(m); })
      .AddTo(gameObject());
  auto& bus = MessageBroker::Default();
  bus.Receive<std::string>()
      .Where([this](const std::string& s) { return s == GlobalEventName::GameOver && IsPlaying(); })
      .Subscribe([this](const std::string&) { FailGame(); })
      .AddTo(gameObject());
  bus.Receive<std::string>()
      .Where([this](const std::string& s) { return s == GlobalEventName::Clear && IsPlaying(); })
      .Subscribe([this](const std::string&) { ClearGame(); })
      .AddTo(gameObject());
  VM::SetEvent();
  if (CanNeverFinish()) MessageBroker::Default().Publish(GlobalEventName::GameOver);
}

void InGameSceneVM::OnTouchPiece(const std::shared_ptr<PieceModel>& model) {
  if (!model || model->IsPicking()) return;
  MovePiece(model);
}

// A full stock refuses every touch, even of a piece that the order wants. The order is asked
// before the stock, and a true answer from CheckInToCurrentOrder has already counted the piece in,
// so it must be followed by the flight and not asked again.
void InGameSceneVM::MovePiece(const std::shared_ptr<PieceModel>& model) {
  OrderModel& order = *_prop->Order();
  StockModel& stock = *_prop->Stock();
  if (stock.CheckMaxStock()) return;
  if (order.CheckInToCurrentOrder(model->Id())) {
    SendToCurrentOrder(model, false);
  } else if (stock.CheckInToStock(model)) {
    engine::Transform* target = _stock->GetIntoPoint(stock.CurrentStockIndex());
    // The flight may outlast this object; the reference then tests false and the landing is
    // ignored.
    engine::Ref<InGameSceneVM> self(this);
    model->PickToStock(target, [self, model] {
      if (self) self->OnStockLanded(model);
    });
  }
}

// The order may have changed during the flight, so the piece is offered to it first. A stock that
// is still full then loses the game, unless the next order is on its way, in which case SweepStock
// judges later.
void InGameSceneVM::OnStockLanded(const std::shared_ptr<PieceModel>& model) {
  StockToOrderMovePiece(model);
  if (_prop->Stock()->CheckMaxStock() && !_prop->Order()->IsNextOrderMove())
    MessageBroker::Default().Publish(GlobalEventName::GameOver);
}

void InGameSceneVM::StockToOrderMovePiece(const std::shared_ptr<PieceModel>& model) {
  // Tested before the order is asked, because asking counts the piece in.
  if (model->IsMoveing()) return;
  OrderModel& order = *_prop->Order();
  if (!order.CheckInToCurrentOrder(model->Id())) return;
  _prop->Stock()->OutPiece(model.get());
  SendToCurrentOrder(model, true);
}

void InGameSceneVM::SendToCurrentOrder(const std::shared_ptr<PieceModel>& model, bool fromStock) {
  OrderModel& order = *_prop->Order();
  // The piece is already counted, so the third one sees a count of 3 and flies to point 2.
  engine::Transform* target = _order->GetIntoPoint(order.CurrentOrderStockCount() - 1);
  // Judged now, when the piece is counted in, not when it lands.
  const bool isClear = order.CheckClearCurrentOrder();
  const bool isAllClear = order.CheckAllClearOrders();
  engine::Ref<InGameSceneVM> self(this);
  auto landed = [self, isClear, isAllClear, fromStock] {
    if (self) self->OnOrderLanded(isClear, isAllClear, fromStock);
  };
  if (fromStock)
    model->StockToOrder(target, std::move(landed));
  else
    model->PickToOrder(target, std::move(landed));
}

// Only the piece that completed an order moves things on. With an order of three, the first two
// landings return at once.
void InGameSceneVM::OnOrderLanded(bool isClear, bool isAllClear, bool fromStock) {
  if (!isClear) return;
  if (isAllClear) {
    _order->ClearLast(fromStock);
    MessageBroker::Default().Publish(GlobalEventName::Clear);
    return;
  }
  _order->NextMove(fromStock);
  const MoveData& move = StageTuning().MoveData();
  const float wait =
      fromStock ? move.StockToNextOrderPieceWaitDuration : move.PickToNextOrderPieceWaitDuration;
  After(wait * StageTuning().DurationRate, [this] { SweepStock(); });
}

// The move is ended before anything is judged, since the failure checks hold back while
// IsNextOrderMove is true. Stocked pieces that match the new order then leave in slot order, until
// it takes no more.
void InGameSceneVM::SweepStock() {
  _prop->Order()->NextOrderMoveEnd();
  // A copy: the sweep empties the slots it sends on.
  const auto slots = _prop->Stock()->StockPieceModels();
  for (const auto& piece : slots)
    if (piece) StockToOrderMovePiece(piece);
  if (CanNeverFinish()) MessageBroker::Default().Publish(GlobalEventName::GameOver);
}

bool InGameSceneVM::CanNeverFinish() const {
  if (IsDeadlocked()) return true;
  const OrderModel& order = *_prop->Order();
  if (order.IsNextOrderMove() || order.CheckAllClearOrders()) return false;
  const StageSet* stage = _stage.TryGet();
  if (!stage) return false;
  // Pieces of the wanted kind not yet sent to an order: on their plates, in the stock, or on the
  // way there. A stage whose pieces were not assembled by the stage set is not judged here.
  long long left = 0;
  // Without this flag a stage with no assembled pieces would have left = 0 and fail at once.
  bool assembled = false;
  for (const PlateSetData& d : stage->PlateSetDatas())
    for (const engine::Ref<PieceVM>& vm : d.PieceVMs) {
      const PieceVM* p = vm.TryGet();
      if (!p || !p->Model()) continue;
      assembled = true;
      const PieceModel& m = *p->Model();
      if (m.Id() == order.CurrentOrder().PieceId && !m.IsOrder()) ++left;
    }
  // If the order asks for 3 and has 1, it wants 2 more; with a single matching piece left the
  // stage is lost. A piece count below 1 is treated as 1.
  const long long wanted =
      std::max(1, order.CurrentOrder().PieceCount) - order.CurrentOrderStockCount();
  return assembled && left < wanted;
}

bool InGameSceneVM::IsDeadlocked() const {
  const OrderModel& order = *_prop->Order();
  const StockModel& stock = *_prop->Stock();
  if (!stock.CheckMaxStock() || order.IsNextOrderMove() || order.CheckAllClearOrders())
    return false;
  // A piece still moving rules out a deadlock, as its landing brings a check of its own.
  for (const auto& piece : stock.StockPieceModels())
    if (piece->IsMoveing() || piece->Id() == order.CurrentOrder().PieceId) return false;
  return true;
}

// The state changes at once, which stops touches and any second result, while the panel waits for
// the scaled delay. ClearGame works the same way.
void InGameSceneVM::FailGame() {
  const GameStateType s = _prop->GameState().Value();
  if (s == GameStateType::GameClear || s == GameStateType::GameOver) return;
  _prop->ChangeState(GameStateType::GameOver);
  ParameterData& data = StageTuning();
  After(data.FailDuration * data.DurationRate, [this] {
    _prop->FallStage();
    _ui->ShowGameOver();
  });
}

void InGameSceneVM::ClearGame() {
  const GameStateType s = _prop->GameState().Value();
  if (s == GameStateType::GameClear || s == GameStateType::GameOver) return;
  _prop->ChangeState(GameStateType::GameClear);
  ParameterData& data = StageTuning();
  After(data.ClearDuration * data.DurationRate, [this] {
    _prop->ClearStage();
    _ui->ShowGameClear();
  });
}

}  // namespace Torvane

TORVANE_TYPE(Torvane::InGameSceneVM, "InGameSceneVM") {
  t.Field("_ui", &Torvane::InGameSceneVM::_ui);
  t.Field("_camera", &Torvane::InGameSceneVM::_camera);
  t.Field("_order", &Torvane::InGameSceneVM::_order);
  t.Field("_stock", &Torvane::InGameSceneVM::_stock);
  t.Field("_stage", &Torvane::InGameSceneVM::_stage);
}
