#pragma once
// A gate on the track. It shows a signed value on a green door (0 or more) or a red one (below 0),
// slides toward the player while the run is on, gains its punch step and is knocked back when the hand
// punches it, and once it enters the buff zone flies along the buff path and into the player. The
// player's contact rules read `Doorstate` and `textValue` to apply the effect, then call PlayerEnter().
#include "engine/ComponentApi.h"
#include "game/run/DoorState.h"
#include "game/run/MultiplierDoorState.h"
#include "game/run/TrackObjectMotion.h"

#include <cstdint>
#include <vector>

namespace engine {
class ParticleSystem;
class Text;
}  // namespace engine

class Multiplier : public engine::Component {
  // Owns the slide-and-flight state that the fields below name.
  TrackObjectMotion motion_{{.flightSpeed = TrackObjectMotion::kFlightSpeed, .turns = true}};

 public:
  DoorState Doorstate = DoorState::PunchRate;
  MultiplierDoorState MultiplierDoorstate = MultiplierDoorState::plus;
  engine::Ref<engine::Text> doorText;  // in the world, on the door
  engine::Ref<engine::Text> plusText;  // the punch step
  int32_t textValue = 0;
  int32_t plusValue = 0;
  engine::Ref<engine::SceneObject> punchRateText;
  engine::Ref<engine::SceneObject> yearText;
  engine::Ref<engine::SceneObject> GoldText;
  engine::Ref<engine::SceneObject> greenDoor;
  engine::Ref<engine::SceneObject> redDoor;
  bool& isSlide = motion_.isSlide;
  bool& isBuff = motion_.isBuff;
  bool& isBuffPlayer = motion_.isBuffPlayer;
  engine::Ref<engine::ParticleSystem> ringParticle;
  engine::Ref<engine::ParticleSystem> buffParticle;
  std::vector<engine::Vector3>& buffTransforms = motion_.buffTransforms;
  std::vector<float>& buffRotation = motion_.buffRotation;
  int32_t& buffTransformsIndex = motion_.buffTransformsIndex;
  bool isSetManuel = false;

  // Set-up: starts the slide, draws the kind, value and step unless set by hand, shows them and copies
  // the buff path.
  void Start() override;
  // The slide (only while the run is on), the path flight and the player flight, in that order.
  void Update() override;

  // Shows the value on the door that matches its sign.
  void CheckDoor();
  // A punch of the hand: ring particle, knock-back away from the player, and the value gains the step.
  void PunchDoor();
  // The buff zone caught the gate: it stops sliding and flies the buff path. Ignored unless sliding.
  void BuffEnter();
  // The player collected the gate (its effect already applied): buff particle left behind, the green or
  // red buff played, the gate deactivated and destroyed 2 s later.
  void PlayerEnter();

  // How far a punch knocks a gate (or a gold pickup) back: grows with the era of the stored years.
  static float KnockBackDistance();
  static float KnockBackDistance(int32_t years);

 private:
  void DrawKindAndValue();
  void ShowCaption();
};
