#pragma once
// The model / view / view-model triple. A view-model receives its model through Init, which stores
// it and then calls Bind (views follow the model) and SetEvent (input and message subscriptions).

#include <memory>

#include "engine/core/component.h"
#include "engine/rx/disposable.h"
#include "engine/task/task.h"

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
  // The same protocol with an asynchronous preparation first. A failure in Prepare, Bind or
  // SetEvent completes the returned task as failed instead of reaching the caller; a view-model
  // destroyed while Prepare waits is not bound, and the task ends cancelled.
  virtual engine::Task<> InitAsync(std::shared_ptr<TModel> prop) {
    _prop = std::move(prop);
    const auto life =
        this->life();  // the frame keeps it; the view-model may go while Prepare waits
    co_await Prepare();
    if (!life->object) throw engine::OperationCanceledException();
    Bind();
    SetEvent();
  }
  virtual void Show() {}
  virtual void Hide() {}

 protected:
  VM() = default;
  // Completes at once in the base, so InitAsync runs through synchronously.
  virtual engine::Task<> Prepare() {
    co_await engine::Task<engine::rx::Unit>::FromResult(engine::rx::Unit{});
  }
  virtual void Bind() {}
  virtual void SetEvent() {}

  std::shared_ptr<TModel> _prop;  // the model of the last Init; null before the first one
};

}  // namespace Orv::MVVM
