/*
 * Turns the arms' JSON into a filled config, or throws at the first field that does not fit. Load
 * parses the file and wraps it in a root node, and Read pulls each field through that node, which
 * checks type and range and knows the path for the message.
 */
#include "game/scenes/ArmsConfig.h"

#include "game/scenes/AssetFile.h"

#include <fmt/format.h>

ArmsConfig ArmsConfig::Load(const std::filesystem::path& file) {
  const nlohmann::json json = AssetNode::Load(file);
  return Read(AssetNode(json, file.string(), ""));
}

ArmsConfig ArmsConfig::Read(const AssetNode& root) {
  // Unknown names are refused before anything is read, so a misspelled field is reported under the
  // name it was given.
  root.OnlyKeys({"armBoneCount", "punchAnimDelay", "targetMoveCurve", "checkRange", "startWithRightHand",
                 "windUpSmoothing", "rightShoulder", "upperArmLength", "forearmLength", "armThickness", "fistRadius",
                 "skinColor", "bodyColor", "greyColor", "handColors"});
  ArmsConfig c;
  // At least two bones: one on the upper arm and the fist.
  c.armBoneCount = root.At("armBoneCount").IntInRange(2, 64);
  c.punchAnimDelay = root.At("punchAnimDelay").FloatInRange(0.f, 5.f);
  const AssetNode curve = root.At("targetMoveCurve");
  if (curve.size() < 2) curve.Fail("at least two keys");
  std::vector<engine::Keyframe> keys;
  for (const AssetNode& k : curve.Items()) {
    // The tangents are optional, so without this check a misspelled "inTangent" would quietly
    // become 0.
    k.OnlyKeys({"time", "value", "inTangent", "outTangent"});
    keys.push_back({k.At("time").FloatInRange(0.f, 1.f), k.At("value").Float(), k.Float("inTangent", 0.f),
                    k.Float("outTangent", 0.f)});
  }
  c.targetMoveCurve = engine::AnimationCurve(std::move(keys));
  c.checkRange = root.At("checkRange").FloatInRange(0.f, 100.f);
  c.startWithRightHand = root.At("startWithRightHand").Bool();
  c.windUpSmoothing = root.At("windUpSmoothing").FloatInRange(0.f, 1000.f);
  c.rightShoulder = root.At("rightShoulder").Vec3();
  c.upperArmLength = root.At("upperArmLength").FloatInRange(0.01f, 10.f);
  c.forearmLength = root.At("forearmLength").FloatInRange(0.01f, 10.f);
  c.armThickness = root.At("armThickness").FloatInRange(0.001f, 5.f);
  c.fistRadius = root.At("fistRadius").FloatInRange(0.001f, 5.f);
  c.skinColor = root.At("skinColor").Color();
  c.bodyColor = root.At("bodyColor").Color();
  c.greyColor = root.At("greyColor").Color();
  const AssetNode hands = root.At("handColors");
  // The exact count is settled before any colour is read, so handColors ends with one entry for
  // each of the 10 hand models.
  if (hands.size() != kHandModelCount) hands.Fail(fmt::format("{} colours, one per era", kHandModelCount));
  for (const AssetNode& h : hands.Items()) c.handColors.push_back(h.Color());
  return c;
}
