/*
 * Skips repeat spreads by comparing version numbers, not poses. Record, called once the spread has
 * written the bones, saves their versions and has Trace build six ancestor chains. Holds then
 * compares the bones and, through Intact, walks the chains again; one changed version or parent
 * makes it answer false.
 */
#include "game/arm/ArmSpreadCache.h"

using engine::Ref;
using engine::Transform;

void ArmSpreadCache::Trace(const Transform& from, const Transform& other, Chain& chain) {
  chain.start = &from;
  chain.links.clear();
  const Transform* t = &from;
  // With hand under elbow under root, and the other transform elsewhere under root, the links are
  // hand and elbow, and stop is root.
  for (; t && !other.IsChildOf(*t); t = t->parent()) chain.links.push_back({t, t->ownVersion()});
  chain.stop = t;
}

bool ArmSpreadCache::Intact(const Chain& chain, bool compareVersions) {
  const Transform* t = chain.start;
  for (const Link& link : chain.links) {
    // Trace stores no null links, so this also rejects a null t before it is dereferenced.
    if (t != link.transform) return false;
    if (compareVersions && t->ownVersion() != link.version) return false;
    t = t->parent();
  }
  // Catches a new parent above the last link, which the loop never compares.
  return t == chain.stop;
}

bool ArmSpreadCache::Holds(const Transform& shoulder, const Transform& elbow, const Transform& hand,
                           const std::vector<Ref<Transform>>& bones) const {
  if (!valid_ || bones.size() != boneVersions_.size()) return false;
  if (chains_[0].start != &shoulder || chains_[1].start != &elbow || chains_[2].start != &hand) return false;
  // Live bones under the recorded parent keep that parent alive, so its chains can be walked.
  for (size_t i = 0; i < bones.size(); ++i) {
    const Transform* bone = bones[i].get();
    if (!bone || bone->parent() != parent_ || bone->ownVersion() != boneVersions_[i]) return false;
  }
  for (const Chain& chain : chains_)
    if (!Intact(chain, true)) return false;
  return true;
}

void ArmSpreadCache::Record(const Transform& shoulder, const Transform& elbow, const Transform& hand,
                            const std::vector<Ref<Transform>>& bones) {
  // Cleared first, so an early return below leaves Holds answering false.
  valid_ = false;
  boneVersions_.clear();
  const Transform* parent = nullptr;
  for (size_t i = 0; i < bones.size(); ++i) {
    const Transform* bone = bones[i].get();
    if (!bone || !bone->parent() || (i > 0 && bone->parent() != parent)) return;
    parent = bone->parent();
    boneVersions_.push_back(bone->ownVersion());
  }
  if (!parent) return;
  const Transform* joints[3] = {&shoulder, &elbow, &hand};
  // A punching arm is spread every step: while the hierarchy stands, the chains only take the new versions.
  bool same = parent == parent_ && chains_[0].start == joints[0] && chains_[1].start == joints[1] &&
              chains_[2].start == joints[2];
  for (size_t i = 0; same && i < chains_.size(); ++i) same = Intact(chains_[i], false);
  if (same) {
    for (Chain& chain : chains_)
      for (Link& link : chain.links) link.version = link.transform->ownVersion();
  } else {
    // Slots 0-2 climb from the joints, 3-5 from the parent, since movement on either side changes
    // their relative pose.
    for (int j = 0; j < 3; ++j) {
      Trace(*joints[j], *parent, chains_[static_cast<size_t>(j)]);
      Trace(*parent, *joints[j], chains_[static_cast<size_t>(3 + j)]);
    }
  }
  parent_ = parent;
  valid_ = true;
}
