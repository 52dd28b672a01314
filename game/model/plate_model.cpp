#include "game/model/plate_model.h"

#include <algorithm>

#include "game/model/piece_model.h"

namespace Torvane {

PlateModel::PlateModel(std::vector<std::shared_ptr<PieceModel>> pieces, int layer)
    : _pieces(std::move(pieces)), _layer(layer) {
  for (auto& p : _pieces)
    if (p) p->SetPlate(this);
}

void PlateModel::RemovePiece(PieceModel* pieceModel) {
  auto it = std::find_if(_pieces.begin(), _pieces.end(),
                         [pieceModel](const auto& p) { return p.get() == pieceModel; });
  if (it == _pieces.end()) return;
  // Keep the piece alive while the subjects run: the list may have held its last owner.
  std::shared_ptr<PieceModel> keep = *it;
  _pieces.erase(it);
  if (_pieces.size() == 1) _onHanging.OnNext(_pieces.front()->JointPoint());
  if (_pieces.empty()) _onDrop.OnNext(engine::rx::Unit{});
}

}  // namespace Torvane
