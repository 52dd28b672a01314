#pragma once
// Pieces built in code as the piece template lays them out: view-model, view, kinematic body,
// trigger collider and touch target on one object, with head, shank and the four effects below.

#include <string>

#include "engine/core/scene_object.h"
#include "engine/physics2d/physics2d.h"
#include "game/stage/piece_touch_target.h"
#include "game/stage/piece_view.h"
#include "game/stage/piece_vm.h"

namespace torvane_test {

inline Torvane::PieceVM& MakePiece(const std::string& name, int kind, engine::Transform& parent,
                                   engine::Vector3 local) {
  auto& o = engine::CreateObject(name, &parent);
  o.transform().set_localPosition(local);
  auto& body = o.AddComponent<engine::Rigidbody2D>();
  body.set_bodyType(engine::RigidbodyType2D::Kinematic);
  auto& collider = o.AddComponent<engine::PolygonCollider2D>();
  collider.set_isTrigger(true);
  collider.set_points({{-0.3f, -0.3f}, {0.3f, -0.3f}, {0.3f, 0.3f}, {-0.3f, 0.3f}});
  auto& touch = o.AddComponent<Torvane::PieceTouchTarget>();
  touch._collider = &collider;
  auto& view = o.AddComponent<Torvane::PieceView>();
  view._headTransform = &engine::CreateObject("Head", &o.transform()).transform();
  view._footTransform = &engine::CreateObject("Shank", &o.transform()).transform();
  view._rigidbody = &body;
  view._collider = &collider;
  view._touchTarget = &touch;
  view._pickEffect = &engine::CreateObject("PickEffect", &o.transform());
  view._stockPickEffect = &engine::CreateObject("StockPickEffect", &o.transform());
  view._stoIntoEffect = &engine::CreateObject("StockIntoEffect", &o.transform());
  view._orderIntoEffect = &engine::CreateObject("OrderIntoEffect", &o.transform());
  auto& vm = o.AddComponent<Torvane::PieceVM>();
  vm._pieceId = kind;
  vm._view = &view;
  return vm;
}

}  // namespace torvane_test
