#pragma once
// Position, rotation and scale of a scene object, local to its parent, with ordered children.
// World values are cached and recomputed lazily; setting a local value marks what it changed stale below.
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

  // World values, each cached on its own: moving a transform leaves the rotations and scales below it as they
  // were, so reading a moved child's position costs one column, not its whole matrix.
  Vector3 position() const { return Vector3(Columns(kStalePosition)[3]); }
  Quaternion rotation() const { return stale_ & kStaleRotation ? RefreshRotation() : worldRotation_; }
  Vector3 lossyScale() const { return stale_ & kStaleScale ? RefreshScale() : worldScale_; }
  void SetPosition(const Vector3& world);
  void SetRotation(const Quaternion& world);
  void SetPositionAndRotation(const Vector3& position, const Quaternion& rotation);
  Vector3 eulerAngles() const { return ToEuler(rotation()); }
  void SetEulerAngles(const Vector3& degrees) { SetRotation(Euler(degrees)); }

  Vector3 forward() const { return rotation() * Vector3(0, 0, 1); }
  Vector3 up() const { return rotation() * Vector3(0, 1, 0); }
  Vector3 right() const { return rotation() * Vector3(1, 0, 0); }

  const Matrix4& localToWorldMatrix() const { return Columns(kStalePosition | kStaleFrame); }
  // The inverse of localToWorldMatrix, kept until the pose changes (setting a child's world position
  // inverts its parent's matrix, and an arm sets a dozen siblings' positions every step).
  const Matrix4& worldToLocalMatrix() const;
  Vector3 TransformDirection(const Vector3& local) const { return rotation() * local; }
  Vector3 InverseTransformDirection(const Vector3& world) const { return glm::inverse(rotation()) * world; }

  void Translate(const Vector3& delta, bool worldSpace = false);
  void Rotate(const Vector3& eulerDegrees, bool worldSpace = false);
  // Turns forward toward `worldPoint`, with `up` as the up hint.
  void LookAt(const Vector3& worldPoint, const Vector3& up = Vector3(0, 1, 0));

  // Moves on whenever this transform's world pose may have changed (for caches such as physics sync): when it
  // or any ancestor changes its local values or its parent, and at no other time. Cached, so a read costs a
  // load unless a change above made it out of date.
  uint64_t version() const { return stale_ & kStaleVersion ? RefreshVersion() : worldVersion_; }
  // Bumped only when this transform's own local values or its parent change; an ancestor's change leaves it
  // alone. While it and every transform between it and an ancestor keep theirs, its pose relative to that
  // ancestor is unchanged, and a cache of something computed from the local values (a UI layout) compares
  // it. On a transform at the root it equals version().
  uint64_t ownVersion() const { return ownVersion_; }
  // Moves on whenever this subtree's structure changes: a transform in it (this one included) gains, loses
  // or reorders a child, gains or loses a component, or is activated or deactivated. A cache gathered from
  // the subtree (a canvas's list of UI objects) compares it, so changes under other roots leave it alone,
  // unlike SceneObject::structureVersion(). Never 0.
  uint64_t structureStamp() const { return structureStamp_; }

 private:
  friend class SceneObject;
  friend class Scene;
  // Which cached world values are out of date. A bit set on a transform is set on every descendant too (a
  // value is brought up to date only after its parent's), so a change stops walking down at a child that
  // already has every bit it would set.
  enum : uint8_t {
    kStalePosition = 1,  // the matrix's last column: the world position
    kStaleFrame = 2,     // the matrix's other columns: the world rotation and scale
    kStaleRotation = 4,  // worldRotation_
    kStaleVersion = 8,   // worldVersion_
    kStaleScale = 16,    // worldScale_
    kStaleAll = 31,
  };
  // Every change marks the positions and versions below it at least.
  static constexpr uint8_t kStaleByAnyChange = kStalePosition | kStaleVersion;
  // A change of this transform's local values or parent: `own` is what it made stale here, `below` what it made
  // stale in every descendant.
  void NoteChanged(uint8_t own, uint8_t below);
  void MarkBelow(uint8_t bits) const;
  // Called when this transform's position or version is brought up to date: the next change above must visit it.
  void NoteFresh() const {
    if (parent_ && !listedFresh_) {
      parent_->freshChildren_.push_back(this);
      listedFresh_ = true;
    }
  }
  // The matrix with at least the columns named by `parts` up to date.
  const Matrix4& Columns(uint8_t parts) const {
    if (const uint8_t todo = stale_ & parts) RefreshColumns(todo);
    return localToWorld_;
  }
  void RefreshColumns(uint8_t parts) const;
  Quaternion RefreshRotation() const;
  Vector3 RefreshScale() const;
  uint64_t RefreshVersion() const;
  void Detach();
  // Moves the structure stamp on here and on every ancestor.
  void NoteStructureChanged();

  // What a move's walk touches comes first, together: it visits children scattered over the heap.
  Transform* parent_ = nullptr;
  mutable uint8_t stale_ = kStaleAll;
  mutable bool listedFresh_ = false;   // in the parent's freshChildren_
  mutable bool inverseValid_ = false;  // cleared whenever a column of localToWorld_ is recomputed
  // The children whose position or version may be up to date (each once): a move marks only these, so the
  // parts of a track object that nobody reads cost it nothing. Every other child has both marked stale.
  mutable std::vector<const Transform*> freshChildren_;
  mutable uint64_t worldVersion_ = 0;
  uint64_t ownVersion_ = 0;
  uint64_t structureStamp_ = 1;
  std::vector<Transform*> children_;
  Vector3 localPosition_{0, 0, 0};
  Quaternion localRotation_{1, 0, 0, 0};
  Vector3 localScale_{1, 1, 1};
  mutable Quaternion worldRotation_{1, 0, 0, 0};
  mutable Vector3 worldScale_{1, 1, 1};
  mutable Matrix4 localToWorld_{1.f};
  mutable Matrix4 worldToLocal_{1.f};
};

}  // namespace engine
