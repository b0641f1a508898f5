#include "game/arm/ArmSpreadCache.h"

#include <algorithm>

using engine::Ref;
using engine::Transform;

namespace {

bool IsAncestorOrSelf(const Transform* candidate, const Transform& of) {
  for (const Transform* t = &of; t; t = t->parent())
    if (t == candidate) return true;
  return false;
}

// `from` and its ancestors below the first one that is also above (or is) `other`.
void AddPathBelowCommon(Transform& from, const Transform& other, std::vector<std::pair<Ref<Transform>, uint64_t>>& out) {
  for (Transform* t = &from; t && !IsAncestorOrSelf(t, other); t = t->parent()) {
    const bool listed = std::any_of(out.begin(), out.end(), [t](const auto& input) { return input.first.get() == t; });
    if (!listed) out.emplace_back(t, t->ownVersion());
  }
}

}  // namespace

bool ArmSpreadCache::Holds(const Transform& shoulder, const Transform& elbow, const Transform& hand,
                           const std::vector<Ref<Transform>>& bones) const {
  if (!valid_ || bones.size() != boneVersions_.size()) return false;
  if (joints_[0] != &shoulder || joints_[1] != &elbow || joints_[2] != &hand) return false;
  for (size_t i = 0; i < bones.size(); ++i) {
    const Transform* bone = bones[i].get();
    if (!bone || bone->ownVersion() != boneVersions_[i]) return false;
  }
  for (const auto& [ref, version] : inputs_) {
    const Transform* transform = ref.get();
    if (!transform || transform->ownVersion() != version) return false;
  }
  return true;
}

void ArmSpreadCache::Record(Transform& shoulder, Transform& elbow, Transform& hand,
                            const std::vector<Ref<Transform>>& bones) {
  valid_ = false;
  inputs_.clear();
  boneVersions_.clear();
  Transform* parent = nullptr;
  for (size_t i = 0; i < bones.size(); ++i) {
    const Transform* bone = bones[i].get();
    if (!bone || !bone->parent() || (i > 0 && bone->parent() != parent)) return;
    parent = bone->parent();
    boneVersions_.push_back(bone->ownVersion());
  }
  if (!parent) return;
  for (Transform* joint : {&shoulder, &elbow, &hand}) {
    AddPathBelowCommon(*joint, *parent, inputs_);
    AddPathBelowCommon(*parent, *joint, inputs_);
  }
  joints_[0] = &shoulder;
  joints_[1] = &elbow;
  joints_[2] = &hand;
  valid_ = true;
}
