/*
 * Builds a bare PlayerArm in a scene, so that a test can work on known joint poses and a chosen
 * number of bones. Joints holds the right arm's poses; MakeArm mirrors the positions for a left
 * arm, creates joints and bones and wires them into the component. It does not call Init itself.
 */
#pragma once
// Hand-built arm rigs for the arm tests: fixed joints (nothing animates them), sibling segment bones with
// an odd recorded scale, and a trigger fist on a kinematic body.
#include "engine/ComponentApi.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/SphereCollider.h"
#include "game/arm/PlayerArm.h"

#include <string>

namespace arm_testing {

struct Joints {
  engine::Vector3 shoulder{0.4f, 1.f, 0.f};
  engine::Vector3 elbow{0.5f, 0.6f, 0.3f};
  engine::Vector3 hand{0.45f, 0.7f, 0.7f};
  engine::Quaternion shoulderRotation = engine::Euler(10, 20, 0);
  engine::Quaternion elbowRotation = engine::Euler(-30, 60, 5);
  engine::Quaternion handRotation = engine::Euler(0, -40, 15);
};

inline const engine::Vector3 kBoneScale{0.3f, 0.4f, 0.5f};

// The punch's bow for 20 bones.
inline float Bow(float x) { return (10.f - x) * 0.01f; }

// Flips across the plane x = 0, so {0.4, 1, 0} becomes {-0.4, 1, 0}. MakeArm applies it to
// positions only; the joint rotations are the same on both sides.
inline engine::Vector3 Mirrored(engine::Vector3 v) { return {-v.x, v.y, v.z}; }

inline PlayerArm& MakeArm(engine::Scene& s, int n, bool right, Joints j = {}) {
  using namespace engine;
  const std::string side = right ? "Right" : "Left";
  if (!right) {
    j.shoulder = Mirrored(j.shoulder);
    j.elbow = Mirrored(j.elbow);
    j.hand = Mirrored(j.hand);
  }
  SceneObject& root = s.CreateObject(side + "Arm");
  PlayerArm& arm = root.AddComponent<PlayerArm>();
  auto joint = [&](const std::string& name, Vector3 p, Quaternion q) {
    // No parent is passed, so moving the arm's root carries the bones but not the joints.
    Transform& t = s.CreateObject(side + name).transform();
    t.SetPositionAndRotation(p, q);
    return &t;
  };
  arm.armBone = joint("UpperArm", j.shoulder, j.shoulderRotation);
  arm.forearmBone = joint("Forearm", j.elbow, j.elbowRotation);
  arm.handBone = joint("HandJoint", j.hand, j.handRotation);
  arm.isRight = right;
  for (int i = 0; i < n; ++i) {
    Transform& bone = s.CreateObject(side + "Bone" + std::to_string(i), &root.transform()).transform();
    bone.SetLocalScale(kBoneScale);
    arm.armBones.emplace_back(&bone);
  }
  // The last bone doubles as the fist; with n = 0 there is none and handCollider keeps its
  // default.
  if (n > 0) {
    SceneObject& fist = arm.armBones.back()->gameObject();
    fist.AddComponent<Rigidbody>().SetKinematic(true);
    auto& collider = fist.AddComponent<SphereCollider>();
    collider.isTrigger = true;
    collider.radius = 0.15f;
    collider.SetEnabled(false);
    arm.handCollider = &collider;
  }
  return arm;
}

}  // namespace arm_testing
