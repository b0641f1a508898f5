#pragma once
// Seeded random numbers with the game's ranges. One generator per process, reseeded by the world.
// The generator and its distributions are our own, so a seed gives the same draws on every platform.
#include "engine/math/Math.h"

#include <cstdint>

namespace engine {

class RandomGenerator {
 public:
  explicit RandomGenerator(uint64_t seed = 0x5eed) { Seed(seed); }
  void Seed(uint64_t seed);
  uint32_t NextU32();
  uint64_t NextU64();
  // Integer in [minInclusive, maxExclusive); returns min when the range is empty.
  int32_t Range(int32_t minInclusive, int32_t maxExclusive);
  // Float in [min, max], both ends reachable.
  float Range(float minInclusive, float maxInclusive);
  // Float in [0, 1], both ends reachable.
  float Value();
  Vector2 InsideUnitCircle();
  Vector3 InsideUnitSphere();
  Vector3 OnUnitSphere();

 private:
  uint64_t s_[4];
};

// The process-wide generator the game draws from (like a static Random class).
class Random {
 public:
  static void InitState(uint64_t seed) { Generator().Seed(seed); }
  static int32_t Range(int32_t minInclusive, int32_t maxExclusive) { return Generator().Range(minInclusive, maxExclusive); }
  static float Range(float minInclusive, float maxInclusive) { return Generator().Range(minInclusive, maxInclusive); }
  static float value() { return Generator().Value(); }
  static Vector2 insideUnitCircle() { return Generator().InsideUnitCircle(); }
  static Vector3 insideUnitSphere() { return Generator().InsideUnitSphere(); }
  static Vector3 onUnitSphere() { return Generator().OnUnitSphere(); }
  static RandomGenerator& Generator();
};

}  // namespace engine
