#pragma once
// A plate's view-model: forwards the model's hanging and dropping to the view, resets the drag on
// striking another plate and switches the plate off when it reaches the stop zone.

#include "engine/core/object.h"
#include "game/framework/mvvm/mvvm.h"
#include "game/model/plate_model.h"
#include "game/stage/plate_view.h"

namespace Torvane {

class PlateVM : public Orv::MVVM::VM<PlateModel> {
 public:
  PlateView& View() const { return *_view; }
  const std::shared_ptr<PlateModel>& Model() const { return _prop; }

  // Initialises the view, then binds.
  void Init(std::shared_ptr<PlateModel> prop) override;

  engine::Ref<PlateView> _view;

 protected:
  void Bind() override;
};

}  // namespace Torvane
