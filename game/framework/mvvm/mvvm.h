#pragma once
// The model / view / view-model triple. A view-model receives its model through Init, which stores
// it and then calls Bind (views follow the model) and SetEvent (input and message subscriptions).

#include <memory>

#include "engine/core/component.h"

namespace Orv::MVVM {

// Base of the stage's models; holds nothing.
class Model {
 public:
  Model() = default;
  virtual ~Model() = default;
};

// A view behaviour with nothing of its own.
class View : public engine::Behaviour {};

// Models are shared objects: a view-model holds its model by shared pointer.
template <class TModel>
class VM : public engine::Behaviour {
 public:
  using ModelType = TModel;

  virtual void Init(std::shared_ptr<TModel> prop) {
    _prop = std::move(prop);
    Bind();
    SetEvent();
  }
  virtual void Show() {}
  virtual void Hide() {}

 protected:
  VM() = default;
  virtual void Bind() {}
  virtual void SetEvent() {}

  std::shared_ptr<TModel> _prop;  // the model of the last Init; null before the first one
};

}  // namespace Orv::MVVM
