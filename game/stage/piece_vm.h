#pragma once
// A piece's view-model: hands the model to the view and forwards each move request to it.

#include <string>

#include "engine/core/object.h"
#include "game/framework/mvvm/mvvm.h"
#include "game/model/piece_model.h"
#include "game/stage/piece_view.h"

namespace Torvane {

class PieceVM : public Orv::MVVM::VM<PieceModel> {
 public:
  int PieceId() const { return _pieceId; }
  PieceView& View() const { return *_view; }
  // The view's collider.
  engine::Collider2D& Collider() const { return _view->Collider(); }
  const std::shared_ptr<PieceModel>& Model() const { return _prop; }
  // A name for the piece that stays while it travels: its object path when it came to life.
  const std::string& Uid() const { return _uid; }
  void OnCreate() override;

  // Initialises the view (and its touch target), then binds.
  void Init(std::shared_ptr<PieceModel> prop) override;

  int _pieceId = 0;
  engine::Ref<PieceView> _view;

 private:
  std::string _uid;

 public:
 protected:
  void Bind() override;
};

}  // namespace Torvane
