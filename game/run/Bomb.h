#pragma once
// A bomb on the track. It moves like a gate without turning; a punch knocks it far back. Collected, it costs
// the player 20 years (applied by the player's contact rules), then bursts with its sound and goes.
#include "engine/ComponentApi.h"
#include "game/run/TrackObjectMotion.h"

#include <cstdint>
#include <vector>

namespace engine {
class ParticleSystem;
}

class Bomb : public engine::Component {
  // Owns the slide-and-flight state that the fields below name; it never turns.
  TrackObjectMotion motion_{{.flightSpeed = TrackObjectMotion::kFlightSpeed, .turns = false}};

 public:
  bool& isSlide = motion_.isSlide;
  engine::Ref<engine::ParticleSystem> buffParticle;  // its object also carries the blast's AudioSource
  std::vector<engine::Vector3>& buffTransforms = motion_.buffTransforms;
  std::vector<float>& buffRotation = motion_.buffRotation;  // copied at set-up, never applied: bombs do not turn
  int32_t& buffTransformsIndex = motion_.buffTransformsIndex;
  bool& isBuff = motion_.isBuff;
  bool& isBuffPlayer = motion_.isBuffPlayer;

  // A punch knocks a bomb this far back, whatever the era.
  static constexpr float kKnockBack = 7.f;
  // Years a collected bomb takes away.
  static constexpr int32_t kYearCost = 20;

  void Start() override;
  void Update() override;

  void PunchDoor();
  // Starts the flight along the buff path (child 0's body turns kinematic). Ignored unless sliding.
  void BuffEnter();
  // Blast particle and sound left behind, the bomb deactivated and destroyed 2 s later.
  void PlayerEnter();
};
