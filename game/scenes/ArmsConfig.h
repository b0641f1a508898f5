#pragma once
// Tunables of the player's arms, from assets/data/arms.json: the punch's designer values, the rig's
// proportions and the colours of the arms, the hand models of each era and the beaten body.
#include "engine/anim/AnimationCurve.h"
#include "engine/math/Math.h"

#include <filesystem>
#include <vector>

class AssetNode;

struct ArmsConfig {
  static constexpr int kHandModelCount = 10;  // one hand model per era of a hundred years

  int armBoneCount = 20;
  float punchAnimDelay = 0.f;
  engine::AnimationCurve targetMoveCurve;
  float checkRange = 0.f;
  bool startWithRightHand = true;
  float windUpSmoothing = 0.f;  // how fast the wind-up pose blends in and out (weight per second)

  engine::Vector3 rightShoulder{0, 0, 0};  // in the player's space; the left shoulder mirrors it in x
  float upperArmLength = 0.f;
  float forearmLength = 0.f;
  float armThickness = 0.f;
  float fistRadius = 0.f;

  engine::Color skinColor;
  engine::Color bodyColor;
  engine::Color greyColor;
  std::vector<engine::Color> handColors;  // kHandModelCount entries

  // Throws AssetError naming the file and field.
  static ArmsConfig Load(const std::filesystem::path& file);
  static ArmsConfig Read(const AssetNode& root);  // the file already parsed
};
