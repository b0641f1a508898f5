#pragma once
// Position, rotation and scale of a scene object, local to its parent, with ordered children.
// World values are cached and recomputed lazily; setting a local value marks the subtree dirty.
#include "engine/core/Component.h"
#include "engine/math/Math.h"

#include <vector>

namespace engine {

class Transform final : public Component {
 public:
  Transform();

  // Hierarchy.
  Transform* parent() const { return parent_; }
  void SetParent(Transform* parent, bool worldPositionStays = true);
  size_t childCount() const { return children_.size(); }
  Transform& GetChild(size_t index) const { return *children_.at(index); }
  const std::vector<Transform*>& children() const { return children_; }
  size_t GetSiblingIndex() const;
  void SetSiblingIndex(size_t index);
  void SetAsLastSibling();
  Transform* Find(const std::string& childName) const;  // direct children only
  Transform& root();
  bool IsChildOf(const Transform& other) const;

  // Local values.
  const Vector3& localPosition() const { return localPosition_; }
  const Quaternion& localRotation() const { return localRotation_; }
  const Vector3& localScale() const { return localScale_; }
  void SetLocalPosition(const Vector3& p);
  void SetLocalRotation(const Quaternion& q);
  void SetLocalScale(const Vector3& s);
  Vector3 localEulerAngles() const { return ToEuler(localRotation_); }

  // World values.
  Vector3 position() const;
  Quaternion rotation() const;
  Vector3 lossyScale() const;
  void SetPosition(const Vector3& world);
  void SetRotation(const Quaternion& world);
  void SetPositionAndRotation(const Vector3& position, const Quaternion& rotation);
  Vector3 eulerAngles() const { return ToEuler(rotation()); }
  void SetEulerAngles(const Vector3& degrees) { SetRotation(Euler(degrees)); }

  Vector3 forward() const { return rotation() * Vector3(0, 0, 1); }
  Vector3 up() const { return rotation() * Vector3(0, 1, 0); }
  Vector3 right() const { return rotation() * Vector3(1, 0, 0); }

  const Matrix4& localToWorldMatrix() const;
  // The inverse of localToWorldMatrix, kept until the pose changes (setting a child's world position
  // inverts its parent's matrix, and an arm sets a dozen siblings' positions every step).
  const Matrix4& worldToLocalMatrix() const;
  Vector3 TransformDirection(const Vector3& local) const { return rotation() * local; }
  Vector3 InverseTransformDirection(const Vector3& world) const { return glm::inverse(rotation()) * world; }

  void Translate(const Vector3& delta, bool worldSpace = false);
  void Rotate(const Vector3& eulerDegrees, bool worldSpace = false);
  // Turns forward toward `worldPoint`, with `up` as the up hint.
  void LookAt(const Vector3& worldPoint, const Vector3& up = Vector3(0, 1, 0));

  // Bumped whenever this transform's world pose may have changed (for caches such as physics sync).
  uint64_t version() const;
  // Bumped whenever this transform's own local values or parent change (and when an ancestor's change
  // first marks it dirty). Unlike version() it does not look at the ancestors, so it costs a load: a
  // cache of something computed from the local values (a UI layout) compares it.
  uint64_t localVersion() const { return version_; }
  // Bumped only when this transform's own local values or its parent change: while it and every
  // transform between it and an ancestor keep theirs, its pose relative to that ancestor is unchanged.
  uint64_t ownVersion() const { return ownVersion_; }
  // Moves on whenever this subtree's structure changes: a transform in it (this one included) gains, loses
  // or reorders a child, gains or loses a component, or is activated or deactivated. A cache gathered from
  // the subtree (a canvas's list of UI objects) compares it, so changes under other roots leave it alone,
  // unlike SceneObject::structureVersion(). Never 0.
  uint64_t structureStamp() const { return structureStamp_; }

 private:
  friend class SceneObject;
  friend class Scene;
  void MarkDirty();
  void LocalChanged();
  void Detach();
  // Moves the structure stamp on here and on every ancestor.
  void NoteStructureChanged();

  Transform* parent_ = nullptr;
  std::vector<Transform*> children_;
  Vector3 localPosition_{0, 0, 0};
  Quaternion localRotation_{1, 0, 0, 0};
  Vector3 localScale_{1, 1, 1};
  mutable Matrix4 localToWorld_{1.f};
  mutable Quaternion worldRotation_{1, 0, 0, 0};
  mutable bool dirty_ = true;
  mutable Matrix4 worldToLocal_{1.f};
  mutable bool inverseValid_ = false;  // cleared whenever localToWorld_ is recomputed
  uint64_t version_ = 0;
  uint64_t ownVersion_ = 0;
  uint64_t structureStamp_ = 1;
};

}  // namespace engine
