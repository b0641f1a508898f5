#pragma once
// The contact of a punching fist. When the fist's trigger touches the root collider of the track object
// the aiming trigger has picked, the punch lands: a punch sound ("Punch" and a random digit), a hit
// particle and a floating number at the contact, the object's own PunchDoor(), and the object's box
// collider switched off for a moment so that one punch counts once. Touches of anything else are ignored.
#include "engine/ComponentApi.h"

#include <string>
#include <string_view>

namespace engine {
class Collider;
}  // namespace engine
class AudioManager;
class PunchPositionController;

class LeftHandDetection : public engine::Component {
 public:
  // How the floating number of a hit looks; the number popup service draws it.
  struct NumberTemplate {
    engine::Color color = engine::Color::White();
  };

  // Scaled seconds the punched object's box collider stays off.
  static constexpr float kColliderOffSeconds = 0.2f;
  // Hit particles and numbers float at this height over the contact.
  static constexpr float kHitHeight = 2.f;
  static constexpr std::string_view kPunchSoundStem = "Punch";
  static constexpr const char* kKnockTrigger = "Knock";

  engine::Ref<AudioManager> audioManager;
  engine::Ref<PunchPositionController> punchTarget;
  engine::PrefabRef ps;  // the hit particle; a copy plays at every hit
  NumberTemplate numberTemplate;

  // The number a hit shows: years / 10 + 10, the fraction dropped toward zero.
  static int HitNumber(int years);
  // "Punch" followed by one random digit, drawn anew for every hit.
  static std::string PunchSoundName();

  void OnTriggerEnter(engine::Collider& other) override;

  // The hit particle and the floating number at the point of `other` nearest the fist, lifted to kHitHeight.
  void playHitParticle(engine::Collider& other);
  // Switches the box collider of `other`'s object off for kColliderOffSeconds.
  engine::Routine SetCollider(engine::Collider& other);

 private:
  void Land(engine::Collider& other);
};
