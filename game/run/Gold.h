#pragma once
// A gold pickup on the track. It moves like a gate without turning; a punch knocks it back by the gate's
// era-dependent distance. Collected, it pays 20 coins plus 10 per level of the income upgrade, and the same
// amount goes to the level's end prize.
#include "engine/ComponentApi.h"
#include "game/run/TrackObjectMotion.h"

#include <cstdint>
#include <vector>

namespace engine {
class ParticleSystem;
}

class Gold : public engine::Component {
  // Owns the slide-and-flight state that the fields below name; it never turns.
  TrackObjectMotion motion_{{.flightSpeed = TrackObjectMotion::kFlightSpeed, .turns = false}};

 public:
  bool& isSlide = motion_.isSlide;
  engine::Ref<engine::ParticleSystem> buffParticle;
  std::vector<engine::Vector3>& buffTransforms = motion_.buffTransforms;
  std::vector<float>& buffRotation = motion_.buffRotation;  // copied at set-up, never applied: gold does not turn
  int32_t& buffTransformsIndex = motion_.buffTransformsIndex;
  bool& isBuff = motion_.isBuff;
  bool& isBuffPlayer = motion_.isBuffPlayer;

  static constexpr int32_t kBaseCoins = 20;
  static constexpr int32_t kCoinsPerIncomeLevel = 10;
  // The incremental upgrade whose level raises the pay (the third: income).
  static constexpr int32_t kIncomeUpgrade = 2;

  // What a pickup pays with the income upgrade at `incomeLevel`.
  static int32_t Payout(int32_t incomeLevel);

  void Start() override;
  void Update() override;

  void PunchDoor();
  void BuffEnter();
  void PlayerEnter();
};
