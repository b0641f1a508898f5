#pragma once
// A gate on the track. It shows a signed value on a green door (0 or more) or a red one (below 0),
// slides toward the player while the run is on, gains its punch step and is knocked back when the hand
// punches it, and once it enters the buff zone flies along the buff path and into the player. The
// player's contact rules read `Doorstate` and `textValue` to apply the effect, then call PlayerEnter().
#include "engine/core/Engine.h"
#include "game/run/DoorState.h"
#include "game/run/MultiplierDoorState.h"

#include <cstdint>
#include <vector>

namespace engine {
class ParticleSystem;
class Text;
}  // namespace engine

class Multiplier : public engine::Component {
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
  bool isSlide = false;
  bool isBuff = false;
  bool isBuffPlayer = false;
  engine::Ref<engine::ParticleSystem> ringParticle;
  engine::Ref<engine::ParticleSystem> buffParticle;
  std::vector<engine::Vector3> buffTransforms;
  std::vector<float> buffRotation;
  int32_t buffTransformsIndex = 0;
  bool isSetManuel = false;

  // The motion every track object shares (bombs, gold and finish cubes state only how they differ).
  static constexpr float kSlideSpeed = 2.75f;         // units per second, along the object's own left
  static constexpr float kFlightSpeed = 20.f;         // units per second, on the buff path and into the player
  static constexpr float kTurnSpeed = 1000.f;         // degrees per second about z during the flights
  static constexpr float kArrivalDistance = 0.05f;    // closer than this, a buff path point counts as reached
  static constexpr float kKnockBackSeconds = 0.2f;
  static constexpr float kRemoveDelaySeconds = 2.f;  // a collected gate lingers inactive, then goes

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
  void CopyBuffPath();
};
