#pragma once
// Remembers what an arm's bones were last spread from, so an arm whose joints hold still relative to its
// bones is not spread again every step. An enemy's arms hang in a fixed guard while its cube slides: the
// joints move in the world, but not against the bones, and the spread would come out the same.
//
// It watches the own versions of every transform between each joint and the bones' common parent (up to
// their nearest common ancestor), and of the bones as the spread left them. Anything else moving (the
// ancestor itself, or the whole scene) carries joints and bones alike.
#include "engine/core/Transform.h"

#include <array>
#include <cstdint>
#include <vector>

class ArmSpreadCache {
 public:
  // True while a spread from these joints onto these bones would only repeat the last one.
  bool Holds(const engine::Transform& shoulder, const engine::Transform& elbow, const engine::Transform& hand,
             const std::vector<engine::Ref<engine::Transform>>& bones) const;
  // After a spread: records its inputs. Bones without one shared parent are never held.
  void Record(const engine::Transform& shoulder, const engine::Transform& elbow, const engine::Transform& hand,
              const std::vector<engine::Ref<engine::Transform>>& bones);

 private:
  struct Link {
    const engine::Transform* transform;
    uint64_t version;
  };
  // A transform and its ancestors below the first one shared with another: `stop` is that common ancestor
  // (null when there is none). Read from its live start upward, each link is checked to be the parent of
  // the one before, so no link is read after it has gone.
  struct Chain {
    const engine::Transform* start = nullptr;
    const engine::Transform* stop = nullptr;
    std::vector<Link> links;
  };
  static bool Intact(const Chain& chain, bool compareVersions);
  static void Trace(const engine::Transform& from, const engine::Transform& other, Chain& chain);

  // Each joint's chain toward the bones' parent, and the parent's toward each joint.
  std::array<Chain, 6> chains_;
  const engine::Transform* parent_ = nullptr;
  std::vector<uint64_t> boneVersions_;
  bool valid_ = false;
};
