#pragma once
// A pose driver for a small rig of joints: each bone has a rest rotation and any number of named local
// rotations (poses); channels blend poses over the rest pose with weights computed from the animator.
//
// Each frame (see PoseDriver for when), for every channel in order:
//   target = 1, times the weight of `layer` (when >= 0), times 1 or 0 for `boolParameter` == `boolValue`
//   (when named), times `floatParameter` clamped to [0, 1] (when named), times 1 or 0 for whether the
//   channel's pulse is running (when `triggerParameter` is named: the trigger is consumed, once for all the
//   channels that name it, and starts a pulse of `pulseSeconds`).
//   The channel's weight then moves toward the target by at most `smoothingRate` per second (at once
//   when the rate is 0). When `speedParameter` is named, that float (at least 0) speeds up both the
//   smoothing and the pulse, like a playback speed.
// Then each bone's local rotation = the rest rotation, blended toward each channel's pose in channel order
// by the channel's weight (a later channel overrides an earlier one, as layers do). Bones without a
// pose of that name are left to the other channels. Destroyed bones are skipped.
#include "engine/anim/PoseDriver.h"
#include "engine/math/Math.h"

#include <string>
#include <vector>

namespace engine {

class Transform;

class JointPoseDriver final : public PoseDriver {
 public:
  struct Channel {
    std::string pose;
    int layer = -1;
    std::string boolParameter;
    bool boolValue = true;
    std::string floatParameter;
    std::string triggerParameter;
    float pulseSeconds = 0;
    std::string speedParameter;
    float smoothingRate = 0;
  };

  // The bone's current local rotation becomes its rest pose. Returns the bone's index.
  int AddBone(Transform& bone);
  int AddBone(Transform& bone, const Quaternion& restRotation);
  void SetPose(int boneIndex, const std::string& pose, const Quaternion& localRotation);
  int AddChannel(Channel channel);

  int boneCount() const { return static_cast<int>(bones_.size()); }
  int channelCount() const { return static_cast<int>(channels_.size()); }
  // The local rotation the driver gives the bone at the current channel weights.
  Quaternion BonePose(int boneIndex) const;

 protected:
  void Drive(Animator& animator, float deltaTime) override;

 private:
  struct Pose {
    std::string name;
    Quaternion rotation;
  };
  struct Bone {
    Ref<Transform> transform;
    Quaternion rest;
    std::vector<Pose> poses;
  };
  struct ChannelState {
    Channel settings;
    float weight = 0;
    float pulseRemaining = 0;
  };

  std::vector<Bone> bones_;
  std::vector<ChannelState> channels_;
};

}  // namespace engine
