#pragma once
// One piece (screw) of the stage: its kind, layer, routing flags and the move requests it emits.

#include <functional>

#include "engine/core/transform.h"
#include "engine/math/math.h"
#include "engine/rx/observable.h"
#include "game/framework/mvvm/mvvm.h"
#include "game/model/stage_types.h"

namespace Torvane {

class PlateModel;

// What the piece's view must animate: where to and what to run once it has landed.
struct PieceMoveRequest {
  PieceMoveType type = PieceMoveType::PickToStock;
  engine::Transform* target = nullptr;
  std::function<void()> onEnd;  // ends the model's move, then runs the caller's continuation
};

class PieceModel : public Orv::MVVM::Model {
 public:
  PieceModel(int id, int layer, engine::Vector3 position);

  int Id() const { return _id; }
  int Layer() const { return _layer; }
  bool IsPicking() const { return _isPicking; }
  bool IsMoveing() const { return _isMoveing; }
  bool IsOrder() const { return _isOrder; }
  engine::Vector3 JointPoint() const { return _jointPoint; }
  // The plate this piece pinned; kept after the piece has left it. The plate's view-model owns it.
  PlateModel* Plate() const { return _plate; }

  void SetPlate(PlateModel* plate) { _plate = plate; }
  void PickToStock(engine::Transform* parent, std::function<void()> onEnd);
  void PickToOrder(engine::Transform* parent, std::function<void()> onEnd);
  void StockToOrder(engine::Transform* parent, std::function<void()> onEnd);
  void EndMove() { _isMoveing = false; }

  engine::rx::Observable<PieceMoveRequest> OnMove() const { return _onMove.AsObservable(); }

 protected:
  engine::rx::Subject<PieceMoveRequest> _onMove;

 private:
  void Emit(PieceMoveType type, engine::Transform* parent, std::function<void()> onEnd);

  int _id;
  int _layer;
  bool _isPicking = false;
  bool _isMoveing = false;
  bool _isOrder = false;
  engine::Vector3 _jointPoint;
  PlateModel* _plate = nullptr;
};

}  // namespace Torvane
