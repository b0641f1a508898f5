/*
 * Turns animator parameters into channel weights, and those into bone rotations. Drive collects
 * the fired triggers, updates each channel's pulse and weight, then writes BonePose to every
 * living bone. The order matters, since BonePose reads the weights just stored. Weights and pulses
 * persist between frames, whereas each rotation is worked out afresh from rest.
 */
#include "engine/anim/JointPoseDriver.h"

#include "engine/core/Transform.h"

#include <algorithm>

namespace engine {

int JointPoseDriver::AddBone(Transform& bone) { return AddBone(bone, bone.localRotation()); }

int JointPoseDriver::AddBone(Transform& bone, const Quaternion& restRotation) {
  bones_.push_back({Ref<Transform>(bone), restRotation, {}});
  return boneCount() - 1;
}

void JointPoseDriver::SetPose(int boneIndex, const std::string& pose, const Quaternion& localRotation) {
  if (boneIndex < 0 || boneIndex >= boneCount()) return;
  auto& poses = bones_[static_cast<size_t>(boneIndex)].poses;
  // Setting a name again replaces its rotation, so a bone holds one pose per name.
  for (auto& p : poses)
    if (p.name == pose) {
      p.rotation = localRotation;
      return;
    }
  poses.push_back({pose, localRotation});
}

int JointPoseDriver::AddChannel(Channel channel) {
  channels_.push_back({std::move(channel), 0.f, 0.f});
  return channelCount() - 1;
}

Quaternion JointPoseDriver::BonePose(int boneIndex) const {
  if (boneIndex < 0 || boneIndex >= boneCount()) return Identity();
  const Bone& bone = bones_[static_cast<size_t>(boneIndex)];
  // Each channel blends from the result so far, not from rest: about one axis, rest 0 with poses
  // of 40 and then 80 degrees, both at weight 0.5, gives 20, then 50.
  Quaternion q = bone.rest;
  for (const ChannelState& c : channels_) {
    if (c.weight <= 0.f) continue;
    for (const Pose& p : bone.poses)
      if (p.name == c.settings.pose) {
        q = c.weight >= 1.f ? p.rotation : Slerp(q, p.rotation, c.weight);
        break;
      }
  }
  return q;
}

void JointPoseDriver::Drive(Animator& animator, float deltaTime) {
  // Triggers first, each consumed once for every channel that listens to it.
  std::vector<const std::string*> fired;
  // ConsumeTrigger resets the flag, so if each channel consumed for itself, the first would hide
  // the trigger from later ones.
  for (const ChannelState& c : channels_) {
    const std::string& name = c.settings.triggerParameter;
    if (name.empty()) continue;
    bool seen = std::any_of(fired.begin(), fired.end(), [&](const std::string* f) { return *f == name; });
    if (!seen && animator.ConsumeTrigger(name)) fired.push_back(&name);
  }
  for (ChannelState& c : channels_) {
    const Channel& s = c.settings;
    if (!s.triggerParameter.empty() &&
        std::any_of(fired.begin(), fired.end(), [&](const std::string* f) { return *f == s.triggerParameter; }))
      c.pulseRemaining = s.pulseSeconds;

    const float speed = s.speedParameter.empty() ? 1.f : std::max(0.f, animator.GetFloat(s.speedParameter));
    float target = 1.f;
    if (s.layer >= 0) target *= animator.GetLayerWeight(s.layer);
    if (!s.boolParameter.empty() && animator.GetBool(s.boolParameter) != s.boolValue) target = 0.f;
    if (!s.floatParameter.empty()) target *= Mathf::Clamp01(animator.GetFloat(s.floatParameter));
    if (!s.triggerParameter.empty()) {
      // Summed frame times land a hair short of a pulse length; that hair is not another frame of pulse.
      constexpr float kPulseSlack = 1e-6f;
      // Tested before the time is taken off, so the firing frame counts even when it is longer
      // than the pulse. At speed 1, a 0.1 s pulse with 0.05 s frames runs for two frames.
      if (c.pulseRemaining <= kPulseSlack) target = 0.f;
      c.pulseRemaining = std::max(0.f, c.pulseRemaining - deltaTime * speed);
    }
    c.weight = s.smoothingRate <= 0.f ? target : Mathf::MoveTowards(c.weight, target, s.smoothingRate * speed * deltaTime);
  }
  for (int i = 0; i < boneCount(); ++i)
    if (Transform* t = bones_[static_cast<size_t>(i)].transform.get()) t->SetLocalRotation(BonePose(i));
}

}  // namespace engine
