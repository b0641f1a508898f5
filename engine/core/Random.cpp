/*
 * Produces a repeatable stream of pseudo-random numbers from a 64-bit seed and shapes it into
 * integers, floats and points. NextU64 advances the four state words and every other draw goes
 * through it, so the order of calls decides the values.
 */
#include "engine/core/Random.h"

namespace engine {

namespace {
uint64_t SplitMix(uint64_t& x) {
  uint64_t z = (x += 0x9E3779B97F4A7C15ull);
  z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
  z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
  return z ^ (z >> 31);
}
uint64_t Rotl(uint64_t x, int k) { return (x << k) | (x >> (64 - k)); }
}  // namespace

void RandomGenerator::Seed(uint64_t seed) {
  // SplitMix advances the local seed at each call, so the four words differ and even seed 0 avoids
  // the all-zero state, which xoshiro cannot leave.
  for (auto& s : s_) s = SplitMix(seed);
}

// xoshiro256**
uint64_t RandomGenerator::NextU64() {
  const uint64_t result = Rotl(s_[1] * 5, 7) * 9;
  const uint64_t t = s_[1] << 17;
  s_[2] ^= s_[0];
  s_[3] ^= s_[1];
  s_[1] ^= s_[2];
  s_[0] ^= s_[3];
  s_[2] ^= t;
  s_[3] = Rotl(s_[3], 45);
  return result;
}

uint32_t RandomGenerator::NextU32() { return static_cast<uint32_t>(NextU64() >> 32); }

int32_t RandomGenerator::Range(int32_t minInclusive, int32_t maxExclusive) {
  if (maxExclusive <= minInclusive) return minInclusive;
  // Widened to 64 bits before subtracting, as the span can reach 2^32 - 1. For Range(10, 15) it is
  // 5, and a draw of 2^31 gives r = 2, so 12.
  const uint64_t span = static_cast<uint64_t>(static_cast<int64_t>(maxExclusive) - minInclusive);
  // Lemire's multiply-shift: unbiased enough for spans far below 2^32 and branch-free.
  const uint64_t r = (static_cast<uint64_t>(NextU32()) * span) >> 32;
  return static_cast<int32_t>(minInclusive + static_cast<int64_t>(r));
}

float RandomGenerator::Value() {
  // 24 random bits over 2^24 - 1 steps, so 0 and 1 are both reachable.
  return static_cast<float>(NextU32() >> 8) / static_cast<float>((1u << 24) - 1);
}

float RandomGenerator::Range(float minInclusive, float maxInclusive) {
  return minInclusive + (maxInclusive - minInclusive) * Value();
}

Vector2 RandomGenerator::InsideUnitCircle() {
  for (;;) {
    Vector2 p(Range(-1.f, 1.f), Range(-1.f, 1.f));
    // Dropping the corners of the square keeps the accepted points uniform, at the price of a
    // varying number of draws.
    if (glm::dot(p, p) <= 1.f) return p;
  }
}

Vector3 RandomGenerator::InsideUnitSphere() {
  for (;;) {
    Vector3 p(Range(-1.f, 1.f), Range(-1.f, 1.f), Range(-1.f, 1.f));
    if (glm::dot(p, p) <= 1.f) return p;
  }
}

Vector3 RandomGenerator::OnUnitSphere() {
  for (;;) {
    Vector3 p = InsideUnitSphere();
    const float len2 = glm::dot(p, p);
    // Near the centre the length is too small to divide by, so such a point is drawn again.
    if (len2 > 1e-6f) return p / std::sqrt(len2);
  }
}

RandomGenerator& Random::Generator() {
  static RandomGenerator generator;
  return generator;
}

}  // namespace engine
