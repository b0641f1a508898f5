#pragma once
// Remembers what an arm's bones were last spread from, so an arm whose joints hold still relative to its
// bones is not spread again every step. An enemy's arms hang in a fixed guard while its cube slides: the
// joints move in the world, but not against the bones, and the spread would come out the same.
//
// It watches the own versions of every transform between the joints and the bones' common parent (up to
// their nearest common ancestor), and of the bones as the spread left them. Anything else moving (the
// ancestor itself, or the whole scene) carries joints and bones alike.
#include "engine/core/Transform.h"

#include <cstdint>
#include <utility>
#include <vector>

class ArmSpreadCache {
 public:
  // True while a spread from these joints onto these bones would only repeat the last one.
  bool Holds(const engine::Transform& shoulder, const engine::Transform& elbow, const engine::Transform& hand,
             const std::vector<engine::Ref<engine::Transform>>& bones) const;
  // After a spread: records its inputs. Bones without one shared parent are never held.
  void Record(engine::Transform& shoulder, engine::Transform& elbow, engine::Transform& hand,
              const std::vector<engine::Ref<engine::Transform>>& bones);
  void Forget() { valid_ = false; }

 private:
  std::vector<std::pair<engine::Ref<engine::Transform>, uint64_t>> inputs_;
  const engine::Transform* joints_[3] = {nullptr, nullptr, nullptr};
  std::vector<uint64_t> boneVersions_;
  bool valid_ = false;
};
