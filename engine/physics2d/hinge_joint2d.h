#pragma once
// A pin between the body on this object and a connected body. When it is connected (and enabled)
// its own anchor is placed where the connected body's anchor point is in the world at that
// moment, so a body connected to an anchor moved to a point hangs from that point. Without a
// connected body the joint holds nothing.

#include "engine/core/component.h"
#include "engine/core/object.h"
#include "engine/math/math.h"

class b2Joint;

namespace engine {

class Rigidbody2D;
namespace detail {
class PhysicsWorld2D;
}

class HingeJoint2D : public Behaviour {
 public:
  ~HingeJoint2D() override;

  Rigidbody2D* connectedBody() const { return _connectedBody.TryGet(); }
  void set_connectedBody(Rigidbody2D* body);
  // In the body's own space (position and z rotation of its object; scale is not applied).
  Vector2 anchor() const { return _anchor; }
  void set_anchor(Vector2 a);
  Vector2 connectedAnchor() const { return _connectedAnchor; }
  void set_connectedAnchor(Vector2 a);
  // The anchor in the world, as simulated.
  Vector2 WorldAnchor() const;

  void OnEnable() override;
  void OnDisable() override;

  Ref<Rigidbody2D> _connectedBody;
  Vector2 _anchor{0, 0};
  Vector2 _connectedAnchor{0, 0};

 private:
  friend class detail::PhysicsWorld2D;
  void PlaceAnchor();
  void MarkDirty();
  b2Joint* joint_ = nullptr;
  bool dirty_ = true;
};

}  // namespace engine
