/*
 * Routes a plate's model events and collisions to its view. Init prepares the view before binding,
 * and Bind ties its subscriptions to this object's lifetime.
 */
#include "game/stage/plate_vm.h"

#include "engine/core/field_codec.h"
#include "engine/physics2d/physics2d.h"

namespace Torvane {

void PlateVM::Init(std::shared_ptr<PlateModel> prop) {
  // Reads the model before the next line moves the pointer away.
  _view->Init(*prop);
  VM::Init(std::move(prop));
}

void PlateVM::Bind() {
  _prop->OnHanging()
      .Subscribe([this](const engine::Vector3& p) { _view->HangingJoint(p); })
      .AddTo(gameObject());
  _prop->OnDrop().Subscribe([this] { _view->Drop(); }).AddTo(gameObject());
  // Collisions are observed on the object that holds the collider, which need not be this one.
  engine::SceneObject& colliderObject = _view->Collider().gameObject();
  auto collisions = engine::OnCollisionEnter2DAsObservable(colliderObject);
  collisions.Where([](const engine::Collision2D& c) { return c.gameObject().CompareTag("Plate"); })
      .Subscribe([this](const engine::Collision2D&) { _view->DragReset(); })
      .AddTo(gameObject());
  // The whole plate object is switched off, not just the collider's object.
  collisions
      .Where([](const engine::Collision2D& c) { return c.gameObject().CompareTag("PlateStop"); })
      .Subscribe([this](const engine::Collision2D&) { gameObject().SetActive(false); })
      .AddTo(gameObject());
  VM::Bind();
}

}  // namespace Torvane

TORVANE_TYPE(Torvane::PlateVM, "PlateVM") {
  t.Field("_view", &Torvane::PlateVM::_view);
}
