#pragma once
// One upgradable stat: its effect grows in a straight line from `baseValue` at level 0 to `ceilValue` at
// `maxLevel`, and stays there above it. The level is saved under "Stat_<type name>". The records live in
// the StatsDB asset and are shared by every reader, so an upgrade is seen everywhere at once.
#include "game/stats/StatTypes.h"

#include <cstdint>
#include <string>

namespace Korvel::Stats {

class Stat {
 public:
  StatTypes statType = StatTypes::Attack;
  float baseValue = 0;
  float ceilValue = 0;
  float effectMagnitude = 0;
  int32_t level = 0;
  int32_t maxLevel = 1;
  std::string name;
  std::string description;
  std::string icon;  // sprite id

  Stat() = default;
  Stat(std::string name, std::string description, std::string icon, int32_t maxLevel, float baseValue,
       float ceilValue, StatTypes statType);

  StatTypes StatType() const { return statType; }
  int32_t MaxLevel() const { return maxLevel; }
  int32_t Level() const { return level; }
  const std::string& Name() const { return name; }
  const std::string& Description() const { return description; }
  const std::string& Icon() const { return icon; }
  int32_t ID() const { return id_; }

  void Assign(int32_t id) { id_ = id; }
  void Init() { Load(); }
  // Reads the saved level (0 when never saved; a negative saved level counts as 0) and its effect.
  void Load();
  void Save() const;
  float GetEffect() const { return effectMagnitude; }
  void GetEffectValues(float& from, float& to) const;
  // One level up, without an upper bound (the effect stops growing at `maxLevel`), saved at once.
  void Upgrade();

  // The effect at level `n`, in single precision.
  float EffectAt(int32_t n) const;

 private:
  int32_t id_ = 0;
};

}  // namespace Korvel::Stats
