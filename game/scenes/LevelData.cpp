#include "game/scenes/LevelData.h"

#include "game/scenes/AssetFile.h"

namespace {

LevelData::Gate ParseGate(const AssetNode& node) {
  node.OnlyKeys({"z", "x", "kind", "sign", "value", "step"});
  LevelData::Gate gate;
  gate.z = node.At("z").Float();
  gate.x = node.At("x").Float();
  gate.setByHand = node.Has("kind") || node.Has("sign") || node.Has("value") || node.Has("step");
  if (!gate.setByHand) return gate;
  // A gate set by hand names everything a random draw would give it.
  const AssetNode kind = node.At("kind");
  const std::string kindName = kind.String();
  if (kindName == "PunchRate") gate.kind = DoorState::PunchRate;
  else if (kindName == "Year") gate.kind = DoorState::Year;
  else if (kindName == "Gold") gate.kind = DoorState::Gold;
  else kind.Fail("\"PunchRate\", \"Year\" or \"Gold\"");
  gate.value = node.At("value").IntInRange(-999, 999);
  gate.step = node.At("step").IntInRange(1, 99);
  gate.sign = gate.value < 0 ? MultiplierDoorState::minus : MultiplierDoorState::plus;
  if (node.Has("sign")) {
    // The sign is a designer's mark; one that contradicts the value is a typo in one of the two.
    const AssetNode sign = node.At("sign");
    const std::string signName = sign.String();
    if (signName != "plus" && signName != "minus") sign.Fail("\"plus\" or \"minus\"");
    const MultiplierDoorState marked = signName == "minus" ? MultiplierDoorState::minus : MultiplierDoorState::plus;
    if (marked != gate.sign) sign.Fail(gate.value < 0 ? "\"minus\" for a value below 0" : "\"plus\" for a value of 0 or more");
  }
  return gate;
}

LevelData::Pickup ParsePickup(const AssetNode& node) {
  node.OnlyKeys({"z", "x"});
  return {node.At("z").Float(), node.At("x").Float()};
}

LevelData::Finish ParseFinish(const AssetNode& node) {
  node.OnlyKeys({"count", "spacing", "lanes", "treasure", "scale"});
  LevelData::Finish finish;
  finish.count = node.At("count").IntInRange(10, 20);
  finish.spacing = node.At("spacing").Float();
  if (finish.spacing <= 0.f) node.At("spacing").Fail("a spacing above 0");
  if (node.Has("lanes")) {
    const AssetNode lanes = node.At("lanes");
    if (lanes.size() < 1) lanes.Fail("at least 1 lane");
    finish.lanes.clear();
    for (const AssetNode& lane : lanes.Items()) finish.lanes.push_back(lane.Float());
  }
  if (node.Has("treasure"))
    for (const AssetNode& index : node.At("treasure").Items()) finish.treasure.push_back(index.IntInRange(0, finish.count - 1));
  finish.scale = node.Float("scale", 1.f);
  if (finish.scale <= 0.f) node.At("scale").Fail("a scale above 0");
  return finish;
}

}  // namespace

LevelData LevelData::Load(const std::filesystem::path& file) {
  const nlohmann::json json = AssetNode::Load(file);
  const AssetNode root(json, file.string(), "");
  root.OnlyKeys({"buffPath", "player", "target", "finishZone", "gates", "bombs", "golds", "finish"});
  LevelData level;
  const AssetNode path = root.At("buffPath");
  if (path.size() < 2) path.Fail("at least 2 points for the buff path");
  for (const AssetNode& point : path.Items()) {
    point.OnlyKeys({"position", "roll"});
    level.buffPath.push_back({point.At("position").Vec3(), point.Float("roll", 0.f)});
  }
  level.playerPosition = root.At("player").Vec3();
  level.target = root.At("target").Vec3();
  level.finishZone = root.At("finishZone").Vec3();
  if (root.Has("gates"))
    for (const AssetNode& gate : root.At("gates").Items()) level.gates.push_back(ParseGate(gate));
  if (root.Has("finish")) level.finish = ParseFinish(root.At("finish"));
  if (root.Has("bombs"))
    for (const AssetNode& bomb : root.At("bombs").Items()) level.bombs.push_back(ParsePickup(bomb));
  if (root.Has("golds"))
    for (const AssetNode& gold : root.At("golds").Items()) level.golds.push_back(ParsePickup(gold));
  return level;
}
