#pragma once
// One stretchable arm: a chain of segment bones from the shoulder (index 0) to the fist (index n - 1),
// placed either along the animated upper arm and forearm joints or stretched toward an aim point with a
// sideways bow. It also swells the fist while a punch is out and switches the fist's collider with it.
// It has no per-frame behaviour of its own: the attack behaviour calls it.
//
// The segment bones should be siblings (not a parent chain): each one is placed in world space and
// scaled on its own, and a chain would compound the swelling wave.
#include "engine/ComponentApi.h"
#include "game/arm/ArmSpreadCache.h"

#include <functional>
#include <vector>

namespace engine {
class SphereCollider;
}

class PlayerArm : public engine::Component {
 public:
  engine::Ref<engine::Transform> armBone;      // animated upper-arm joint; the root of the stretch
  engine::Ref<engine::Transform> forearmBone;  // animated forearm (elbow) joint
  engine::Ref<engine::Transform> handBone;     // animated hand joint
  std::vector<engine::Ref<engine::Transform>> armBones;  // segment bones, shoulder to fist
  bool isRight = false;                        // decides the side of the bow

 private:
  std::vector<engine::Vector3> scales;  // local scale of each segment bone, recorded by Init
  ArmSpreadCache spread_;

 public:
  engine::Ref<engine::SphereCollider> handCollider;  // enabled while the fist is out

  // Records the segment bones' local scales (the sizes the swelling starts from and returns to).
  void Init();
  // Spreads the bones evenly along the animated upper arm and forearm.
  void SetArmBonesToAnim();
  // Lays the bones on the line from the upper-arm joint toward `pos`, bowed sideways by `xFunc` applied to
  // each bone's distance from the middle, and turns them to follow the line (up axis along the arm).
  void SetArmPosition(engine::Vector3 pos, const std::function<float(float)>& xFunc);
  // Swell (OnUp) or shrink back (OnDown) the fist over `time` from 0 to 1; the collider follows.
  void OnUp(float time);
  void OnDown(float time);
  // A bulge of fifteen times the size that runs from the shoulder to the fist.
  void OnUpgraded();

  const std::vector<engine::Vector3>& recordedScales() const { return scales; }

 private:
  engine::Routine SwellBone(int boneIndex);
  // The fist bone and its recorded scale; null when the arm has no bones or Init has not recorded them.
  engine::Transform* Fist(engine::Vector3& recordedScale) const;
};
