#pragma once
// One plate: the pieces still pinning it, and the hanging and dropping it reports.

#include <memory>
#include <vector>

#include "engine/math/math.h"
#include "engine/rx/observable.h"
#include "game/framework/mvvm/mvvm.h"

namespace Torvane {

class PieceModel;

class PlateModel : public Orv::MVVM::Model {
 public:
  PlateModel(std::vector<std::shared_ptr<PieceModel>> pieces, int layer);

  const std::vector<std::shared_ptr<PieceModel>>& Pieces() const { return _pieces; }
  int Layer() const { return _layer; }

  // Ignores a piece that is not on the plate; otherwise reports hanging at one piece left and
  // dropping at none, before returning.
  void RemovePiece(PieceModel* pieceModel);

  engine::rx::Observable<engine::Vector3> OnHanging() const { return _onHanging.AsObservable(); }
  engine::rx::Observable<engine::rx::Unit> OnDrop() const { return _onDrop.AsObservable(); }

 protected:
  engine::rx::Subject<engine::Vector3> _onHanging;
  engine::rx::Subject<engine::rx::Unit> _onDrop;

 private:
  std::vector<std::shared_ptr<PieceModel>> _pieces;
  int _layer;
};

}  // namespace Torvane
