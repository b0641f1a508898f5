#include "engine/core/Transform.h"

#include "engine/core/SceneObject.h"

#include <algorithm>
#include <cassert>

namespace engine {

Transform::Transform() = default;

namespace {
uint64_t& PoseCounter() {
  static uint64_t counter = 0;
  return counter;
}
uint64_t& StructureCounter() {
  static uint64_t counter = 1;
  return counter;
}
}  // namespace

void Transform::NoteStructureChanged() {
  const uint64_t stamp = ++StructureCounter();
  for (Transform* t = this; t; t = t->parent_) t->structureStamp_ = stamp;
}

void Transform::NoteChanged(uint8_t own, uint8_t below) {
  ownVersion_ = ++PoseCounter();
  // The newest count is the largest on any chain, so it is the world version too; unless the version here is
  // out of date already (then the parent's is too, and this one must stay marked so the parent's next
  // change still finds it marked below).
  if (!(stale_ & kStaleVersion)) worldVersion_ = ownVersion_;
  stale_ |= own;
  MarkBelow(below);
}

void Transform::MarkBelow(uint8_t bits) const {
  if ((bits & ~kStaleByAnyChange) == 0) {
    // A move needs only the children that may have something fresh it marks, and below those only theirs.
    for (const Transform* c : freshChildren_) {
      c->listedFresh_ = false;
      if ((c->stale_ & bits) != bits) {
        c->stale_ |= bits;
        if (!c->freshChildren_.empty()) c->MarkBelow(bits);
      }
    }
  } else {
    // A turn or a scale marks more, and is rare enough to look at every child.
    for (const Transform* c : children_)
      if ((c->stale_ & bits) != bits) {
        c->stale_ |= bits;
        c->MarkBelow(bits);
      }
    for (const Transform* c : freshChildren_) c->listedFresh_ = false;
  }
  // Every child has its position and version marked now.
  freshChildren_.clear();
}

void Transform::RefreshColumns(uint8_t parts) const {
  // The rotation-and-scale columns need only the parent's; the position needs its whole matrix.
  const Matrix4* p =
      parent_ ? &parent_->Columns(parts & kStalePosition ? kStalePosition | kStaleFrame : kStaleFrame) : nullptr;
  if (parts & kStaleFrame) {
    // Translation * rotation * scale, written out: the rotation's columns scaled, the position as the last
    // column. The same numbers as multiplying the three matrices, without two 4x4 products per transform.
    Matrix4 local = glm::mat4_cast(localRotation_);
    local[0] *= localScale_.x;
    local[1] *= localScale_.y;
    local[2] *= localScale_.z;
    // Both are affine, but the last row is multiplied out all the same: a signed zero there stays as it was.
    for (int c = 0; c < 3; ++c)
      localToWorld_[c] = p ? (*p)[0] * local[c][0] + (*p)[1] * local[c][1] + (*p)[2] * local[c][2] : local[c];
  }
  if (parts & kStalePosition) {
    localToWorld_[3] = p ? (*p)[0] * localPosition_.x + (*p)[1] * localPosition_.y + (*p)[2] * localPosition_.z + (*p)[3]
                         : Vector4(localPosition_, 1.f);
    NoteFresh();
  }
  stale_ &= static_cast<uint8_t>(~parts);
  inverseValid_ = false;
}

Quaternion Transform::RefreshRotation() const {
  worldRotation_ = parent_ ? glm::normalize(parent_->rotation() * localRotation_) : localRotation_;
  stale_ &= static_cast<uint8_t>(~kStaleRotation);
  return worldRotation_;
}

Vector3 Transform::RefreshScale() const {
  // Multiplied up the chain from here, not as the parent's cached product times ours: float products are
  // not associative, and callers have always had them in this order. The parent goes first all the same,
  // so that no transform is up to date below one that is not.
  if (parent_) (void)parent_->lossyScale();
  Vector3 s = localScale_;
  for (const Transform* p = parent_; p; p = p->parent_) s *= p->localScale_;
  worldScale_ = s;
  stale_ &= static_cast<uint8_t>(~kStaleScale);
  return s;
}

uint64_t Transform::RefreshVersion() const {
  worldVersion_ = parent_ ? std::max(parent_->version(), ownVersion_) : ownVersion_;
  stale_ &= static_cast<uint8_t>(~kStaleVersion);
  NoteFresh();
  return worldVersion_;
}

const Matrix4& Transform::worldToLocalMatrix() const {
  const Matrix4& m = localToWorldMatrix();  // first: a recompute clears inverseValid_
  if (!inverseValid_) {
    worldToLocal_ = glm::inverse(m);
    inverseValid_ = true;
  }
  return worldToLocal_;
}

// A move leaves every rotation and scale at and below it as it was; a turn leaves its own position; a scale
// leaves its own position and every rotation.
void Transform::SetLocalPosition(const Vector3& p) {
  localPosition_ = p;
  NoteChanged(kStalePosition, kStalePosition | kStaleVersion);
}
void Transform::SetLocalRotation(const Quaternion& q) {
  localRotation_ = glm::normalize(q);
  NoteChanged(kStaleFrame | kStaleRotation, kStaleFrame | kStaleRotation | kStalePosition | kStaleVersion);
}
void Transform::SetLocalScale(const Vector3& s) {
  localScale_ = s;
  NoteChanged(kStaleFrame | kStaleScale, kStaleFrame | kStaleScale | kStalePosition | kStaleVersion);
}

void Transform::SetPosition(const Vector3& world) {
  if (parent_) {
    SetLocalPosition(Vector3(parent_->worldToLocalMatrix() * Vector4(world, 1.f)));
  } else {
    SetLocalPosition(world);
  }
}

void Transform::SetRotation(const Quaternion& world) {
  if (parent_) {
    SetLocalRotation(glm::inverse(parent_->rotation()) * world);
  } else {
    SetLocalRotation(world);
  }
}

void Transform::SetPositionAndRotation(const Vector3& p, const Quaternion& q) {
  SetRotation(q);
  SetPosition(p);
}

void Transform::Translate(const Vector3& delta, bool worldSpace) {
  SetPosition(position() + (worldSpace ? delta : rotation() * delta));
}

void Transform::Rotate(const Vector3& eulerDegrees, bool worldSpace) {
  const Quaternion r = Euler(eulerDegrees);
  if (worldSpace) {
    SetRotation(r * rotation());
  } else {
    SetLocalRotation(localRotation_ * r);
  }
}

void Transform::LookAt(const Vector3& worldPoint, const Vector3& up) {
  const Vector3 dir = worldPoint - position();
  if (glm::dot(dir, dir) < 1e-12f) return;
  SetRotation(LookRotation(dir, up));
}

void Transform::Detach() {
  if (!parent_) return;
  SceneObject::BumpStructureVersion();
  parent_->NoteStructureChanged();
  auto& siblings = parent_->children_;
  siblings.erase(std::remove(siblings.begin(), siblings.end(), this), siblings.end());
  if (listedFresh_) std::erase(parent_->freshChildren_, this);
  listedFresh_ = false;
  parent_ = nullptr;
}

void Transform::SetParent(Transform* newParent, bool worldPositionStays) {
  if (newParent == parent_) return;
  assert((!newParent || !newParent->IsChildOf(*this)) && "A transform cannot become its own descendant");
  if (newParent && newParent->IsChildOf(*this)) return;
  // The world pose is needed only to keep it; reading it computes the matrices of the whole old chain.
  Vector3 worldPos(0.f), worldScale(1.f);
  Quaternion worldRot(1, 0, 0, 0);
  if (worldPositionStays) {
    worldPos = position();
    worldRot = rotation();
    worldScale = lossyScale();
  }
  Detach();
  parent_ = newParent;
  if (newParent) newParent->children_.push_back(this);
  SceneObject::BumpStructureVersion();
  NoteStructureChanged();
  if (worldPositionStays) {
    Vector3 parentScale = newParent ? newParent->lossyScale() : Vector3(1.f);
    for (int i = 0; i < 3; ++i) localScale_[i] = parentScale[i] != 0.f ? worldScale[i] / parentScale[i] : worldScale[i];
    stale_ = kStaleAll;
    MarkBelow(kStaleAll);
    SetRotation(worldRot);
    SetPosition(worldPos);  // both mark it changed
  } else {
    NoteChanged(kStaleAll, kStaleAll);
  }
  gameObject().RefreshActive(newParent ? newParent->gameObject().activeInHierarchy() : true);
}

size_t Transform::GetSiblingIndex() const {
  if (!parent_) return 0;
  const auto& s = parent_->children_;
  return static_cast<size_t>(std::find(s.begin(), s.end(), this) - s.begin());
}

void Transform::SetSiblingIndex(size_t index) {
  if (!parent_) return;
  SceneObject::BumpStructureVersion();
  parent_->NoteStructureChanged();
  auto& s = parent_->children_;
  s.erase(std::remove(s.begin(), s.end(), this), s.end());
  s.insert(s.begin() + static_cast<std::ptrdiff_t>(std::min(index, s.size())), this);
}

void Transform::SetAsLastSibling() { SetSiblingIndex(static_cast<size_t>(-1)); }

Transform* Transform::Find(const std::string& childName) const {
  for (Transform* c : children_)
    if (c->gameObject().name() == childName) return c;
  return nullptr;
}

Transform& Transform::root() {
  Transform* t = this;
  while (t->parent_) t = t->parent_;
  return *t;
}

bool Transform::IsChildOf(const Transform& other) const {
  for (const Transform* t = this; t; t = t->parent_)
    if (t == &other) return true;
  return false;
}

}  // namespace engine
