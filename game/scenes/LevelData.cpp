/*
 * Turns a level's JSON into a LevelData, checking keys and ranges as it goes. Load parses the file
 * and hands the root node to Read, which takes the single places first, then the finish, then the
 * gates, bombs and golds, passing their entries to ParseGate and ParsePickup. The finish comes
 * before those lists because its cube count starts the total that limits them. The parsers rely on
 * Fail not returning: nothing after a failed check corrects the value.
 */
#include "game/scenes/LevelData.h"

#include "game/scenes/AssetFile.h"

#include <fmt/format.h>

namespace {

using L = LevelLimits;

float Lateral(const AssetNode& node) { return node.FloatInRange(-L::kLateral, L::kLateral); }
float Depth(const AssetNode& node) { return node.FloatInRange(0.f, L::kFarthestZ); }

// With only z and x the gate keeps setByHand false and its default kind, value and step. Any one
// of the other four keys makes it hand-set: a gate giving just a step goes on to ask for a kind
// and a value too.
LevelData::Gate ParseGate(const AssetNode& node) {
  node.OnlyKeys({"z", "x", "kind", "sign", "value", "step"});
  LevelData::Gate gate;
  gate.z = Depth(node.At("z"));
  gate.x = Lateral(node.At("x"));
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
  // The value alone decides the sign: -5 gives minus, while 5 and 0 give plus. The optional key
  // below can only confirm it.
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
  return {Depth(node.At("z")), Lateral(node.At("x"))};
}

LevelData::Finish ParseFinish(const AssetNode& node) {
  node.OnlyKeys({"count", "spacing", "lanes", "treasure", "scale"});
  LevelData::Finish finish;
  finish.count = node.At("count").IntInRange(10, 20);
  finish.spacing = node.At("spacing").FloatInRange(L::kMinSpacing, L::kMaxSpacing);
  if (node.Has("lanes")) {
    const AssetNode lanes = node.At("lanes");
    // Cube i takes lane i modulo the lane count, so an empty list would leave nothing to divide
    // by. Leaving the key out keeps the two default lanes.
    if (lanes.size() < 1 || lanes.size() > L::kMaxLanes) lanes.Fail(fmt::format("from 1 to {} lanes", L::kMaxLanes));
    // The default lanes -1.6 and 1.6 are already in the vector; without this the file's lanes
    // would be added after them.
    finish.lanes.clear();
    for (const AssetNode& lane : lanes.Items()) finish.lanes.push_back(Lateral(lane));
  }
  if (node.Has("treasure")) {
    const AssetNode treasure = node.At("treasure");
    if (treasure.size() > static_cast<size_t>(finish.count))
      treasure.Fail(fmt::format("at most {} indices, one per cube", finish.count));
    // Cubes are numbered from 0, so a count of 12 allows indices 0 to 11. This is why the count is
    // read before the treasure list.
    for (const AssetNode& index : treasure.Items()) finish.treasure.push_back(index.IntInRange(0, finish.count - 1));
  }
  finish.scale = node.Has("scale") ? node.At("scale").FloatInRange(L::kMinScale, L::kMaxScale) : 1.f;
  return finish;
}

}  // namespace

LevelData LevelData::Load(const std::filesystem::path& file) {
  const nlohmann::json json = AssetNode::Load(file);
  return Read(AssetNode(json, file.string(), ""));
}

LevelData LevelData::Read(const AssetNode& root) {
  root.OnlyKeys({"buffPath", "player", "target", "finishZone", "gates", "bombs", "golds", "finish"});
  LevelData level;
  const AssetNode path = root.At("buffPath");
  if (path.size() < 2 || path.size() > L::kMaxBuffPoints)
    path.Fail(fmt::format("from 2 to {} points for the buff path", L::kMaxBuffPoints));
  for (const AssetNode& point : path.Items()) {
    point.OnlyKeys({"position", "roll"});
    // The flight runs from the reach of the arms into the character.
    const engine::Vector3 position = point.At("position").Vec3InRange({-10, -5, -20}, {10, 20, 40});
    const float roll = point.Has("roll") ? point.At("roll").FloatInRange(-360, 360) : 0.f;
    level.buffPath.push_back({position, roll});
  }
  level.playerPosition = root.At("player").Vec3InRange({-L::kCentreLateral, L::kLowest, -L::kPlayerDepth},
                                                       {L::kCentreLateral, L::kHighest, L::kPlayerDepth});
  level.target = root.At("target").Vec3InRange({-L::kLateral, -5, 0}, {L::kLateral, 20, 40});
  level.finishZone = root.At("finishZone").Vec3InRange({-L::kCentreLateral, L::kLowest, L::kNearestFinishZ},
                                                       {L::kCentreLateral, L::kHighest, L::kFarthestZ});
  // Without this key the defaults stand, and their 12 cubes still count towards the limit below.
  if (root.Has("finish")) level.finish = ParseFinish(root.At("finish"));
  // Counted before any is read, so a file of a million pickups is refused without building them.
  size_t objects = static_cast<size_t>(level.finish.count);
  // The total runs on across the three lists, so the error names the list that crosses the limit.
  // With 12 finish cubes and 2000 gates, 988 bombs still fit (3000 in all); a single gold on top
  // then fails on "golds".
  for (const char* kind : {"gates", "bombs", "golds"})
    if (root.Has(kind)) {
      objects += root.At(kind).size();
      if (objects > L::kMaxTrackObjects)
        root.At(kind).Fail(fmt::format("at most {} track objects in a level (gates, bombs, golds and finish cubes "
                                       "together)",
                                       L::kMaxTrackObjects));
    }
  if (root.Has("gates"))
    for (const AssetNode& gate : root.At("gates").Items()) level.gates.push_back(ParseGate(gate));
  if (root.Has("bombs"))
    for (const AssetNode& bomb : root.At("bombs").Items()) level.bombs.push_back(ParsePickup(bomb));
  if (root.Has("golds"))
    for (const AssetNode& gold : root.At("golds").Items()) level.golds.push_back(ParsePickup(gold));
  return level;
}
