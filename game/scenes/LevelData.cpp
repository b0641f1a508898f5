#include "game/scenes/LevelData.h"

#include "game/scenes/AssetFile.h"

LevelData LevelData::Load(const std::filesystem::path& file) {
  const nlohmann::json json = AssetNode::Load(file);
  const AssetNode root(json, file.string(), "");
  root.OnlyKeys({"buffPath", "player", "target", "finishZone"});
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
  return level;
}
