#pragma once
// Plates built in code the way the plate template lays them out: the plate root holds the plate
// (view-model, view, body, joint) with its collider and mask as children, and the anchor body.

#include <memory>
#include <string>
#include <vector>

#include "engine/core/scene_object.h"
#include "engine/physics2d/physics2d.h"
#include "game/stage/plate_vm.h"

namespace torvane_test {

struct BuiltPlate {
  engine::SceneObject* root = nullptr;
  Torvane::PlateVM* vm = nullptr;
  Torvane::PlateView* view = nullptr;
  engine::Rigidbody2D* body = nullptr;
  engine::HingeJoint2D* joint = nullptr;
  engine::Rigidbody2D* anchor = nullptr;
};

// A square plate of half size `half` centred at `at`, in the active scene (or under `parent`).
inline BuiltPlate MakePlate(const std::string& name, engine::Vector3 at, float half = 1,
                            engine::Transform* parent = nullptr) {
  BuiltPlate b;
  b.root = &engine::CreateObject(name, parent);
  b.root->transform().set_position(at);
  auto& plate = engine::CreateObject("Plate", &b.root->transform());
  plate.transform().set_localPosition({0, 0, 0});
  b.body = &plate.AddComponent<engine::Rigidbody2D>();
  b.body->set_gravityScale(1);
  b.joint = &plate.AddComponent<engine::HingeJoint2D>();
  auto& colliderObject = engine::CreateObject("Collider", &plate.transform());
  colliderObject.set_tag("Plate");
  auto& collider = colliderObject.AddComponent<engine::PolygonCollider2D>();
  collider.set_points({{-half, -half}, {half, -half}, {half, half}, {-half, half}});
  auto& mask = engine::CreateObject("Mask", &plate.transform());
  auto& anchorObject = engine::CreateObject("Anchor", &b.root->transform());
  b.anchor = &anchorObject.AddComponent<engine::Rigidbody2D>();
  b.anchor->set_bodyType(engine::RigidbodyType2D::Kinematic);
  b.view = &plate.AddComponent<Torvane::PlateView>();
  b.view->_collider = &collider;
  b.view->_rigidbody = b.body;
  b.view->_joint = b.joint;
  b.view->_mask = &mask.transform();
  b.view->_jointTarget = b.anchor;
  b.vm = &plate.AddComponent<Torvane::PlateVM>();
  b.vm->_view = b.view;
  return b;
}

}  // namespace torvane_test
