#pragma once
// Placement of a scene object relative to its parent, and the hierarchy (in sibling order).

#include <vector>

#include "engine/core/component.h"
#include "engine/math/math.h"

namespace engine {

class Transform;

// Told when the world placement of a watched transform may have changed: it or an ancestor was
// moved, or it was given another parent. Between two tellings the watcher must read the world
// placement (localToWorldMatrix) to be told again; a watch ends with the watcher or the transform.
class TransformWatch {
 public:
  TransformWatch() = default;
  TransformWatch(const TransformWatch&) = delete;
  TransformWatch& operator=(const TransformWatch&) = delete;
  virtual ~TransformWatch() { Unwatch(); }
  void Watch(Transform& t);
  void Unwatch();

 protected:
  virtual void OnTransformMoved() = 0;

 private:
  friend class Transform;
  Transform* watched_ = nullptr;
  TransformWatch* next_ = nullptr;
};

class Transform : public Component {
 public:
  Transform() = default;
  ~Transform() override;

  // Hierarchy. Ownership of children stays with their scene objects; this is the view of it.
  Transform* parent() const;
  void SetParent(Transform* parent, bool worldPositionStays = true);
  int childCount() const;
  Transform* GetChild(int index) const;
  int GetSiblingIndex() const;
  void SetSiblingIndex(int index);
  Transform* root();
  // A descendant by slash-separated path of names ("Board/Layer0/PlateA"), or nullptr.
  Transform* Find(std::string_view path) const;
  bool IsChildOf(const Transform* ancestor) const;  // true for itself too

  // Local placement.
  Vector3 localPosition() const { return local_position_; }
  void set_localPosition(Vector3 p);
  Quaternion localRotation() const { return local_rotation_; }
  void set_localRotation(Quaternion q);
  Vector3 localScale() const { return local_scale_; }
  void set_localScale(Vector3 s);
  Vector3 localEulerAngles() const { return math::EulerAngles(local_rotation_); }
  void set_localEulerAngles(Vector3 e) { set_localRotation(math::Euler(e)); }

  // World placement.
  Vector3 position() const;
  void set_position(Vector3 p);
  Quaternion rotation() const;
  void set_rotation(Quaternion q);
  Vector3 eulerAngles() const { return math::EulerAngles(rotation()); }
  void set_eulerAngles(Vector3 e) { set_rotation(math::Euler(e)); }
  // World scale as the product of the local scales up the hierarchy (ignores skew).
  Vector3 lossyScale() const;
  void SetPositionAndRotation(Vector3 p, Quaternion q);

  Vector3 forward() const { return rotation() * Vector3{0, 0, 1}; }
  Vector3 up() const { return rotation() * Vector3{0, 1, 0}; }
  Vector3 right() const { return rotation() * Vector3{1, 0, 0}; }

  Matrix4 localToWorldMatrix() const;
  Matrix4 worldToLocalMatrix() const;
  Vector3 TransformPoint(Vector3 p) const;
  Vector3 InverseTransformPoint(Vector3 p) const;
  Vector3 TransformDirection(Vector3 d) const;  // rotation only
  Vector3 InverseTransformDirection(Vector3 d) const;
  Vector3 TransformVector(Vector3 v) const;  // rotation and scale
  Vector3 InverseTransformVector(Vector3 v) const;

  // Rotates by Euler angles about the local axes (relativeTo self) or the world axes.
  void Rotate(Vector3 eulerDegrees, bool worldSpace = false);
  void Translate(Vector3 delta, bool worldSpace = false);

 private:
  friend class SceneObject;
  friend class Scene;
  friend class TransformWatch;
  // The world placement is cached; a change invalidates this transform and everything below it.
  // A transform whose cache is invalid has an invalid parent or none valid yet, so a walk stops
  // at the first one already invalid.
  void Moved();
  void Validate() const;

  Vector3 local_position_{0, 0, 0};
  Quaternion local_rotation_{1, 0, 0, 0};
  Vector3 local_scale_{1, 1, 1};
  mutable Matrix4 world_{1};
  mutable Quaternion world_rotation_{1, 0, 0, 0};
  mutable Vector3 world_scale_{1, 1, 1};
  mutable bool world_valid_ = false;
  TransformWatch* watches_ = nullptr;
};

}  // namespace engine
