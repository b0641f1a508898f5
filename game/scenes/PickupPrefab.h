#pragma once
// The bomb and gold prefabs, the contact volumes every track object meets on its way in (the buff zone
// and the player's own trigger), the popups of collected gates and bombs, and the builder that places a
// level's bombs and gold.
//
// A bomb's or gold pickup's tree (the contact model every track object follows):
//   Bomb/Gold   Bomb or Gold, kinematic Rigidbody, trigger BoxCollider tagged "Bomb"/"Gold" (punched by
//               the hand, seen by the fall zone)
//     0 Body      kinematic Rigidbody + trigger SphereCollider and the mesh (made solid and dynamic when
//                 it falls); a gold pickup's body also carries an Animator (its spin)
//     1 Detection trigger BoxCollider, tag "Detection"
//     2 Collect   trigger BoxCollider, tag "Collect"
//     3 BuffParticle  a bomb's also carries the blast's AudioSource
//
// Under the player: "BuffZone" (BuffDetection, kinematic Rigidbody, trigger box just in front of the
// character) and "PlayerDetection" (PlayerDetection, kinematic Rigidbody, trigger box around the body, no
// wider than the buff zone so nothing reaches the body without having been caught first).
// On the canvas: "Popups", one inactive popup per gate and bomb of the level (plus spares), each
//   Popup<i>  the object PlayerDetection activates
//     0 Holder  GoldText, its animation
//       0 Label Text
//       1 Icon  Image
#include "engine/core/Engine.h"
#include "game/scenes/LevelData.h"

#include <memory>
#include <string>

class Bomb;
class Gold;
class PlayerDetection;
class BuffDetection;
struct LevelContext;
namespace engine {
struct AudioClip;
}

// Builds one bomb at (placement.x, 0, placement.z); `blast` is the clip its burst plays (may be null).
Bomb& BuildBomb(engine::Scene& scene, const LevelData::Pickup& placement,
                std::shared_ptr<const engine::AudioClip> blast = nullptr, const std::string& name = "Bomb");
// Builds one gold pickup at (placement.x, 0, placement.z).
Gold& BuildGold(engine::Scene& scene, const LevelData::Pickup& placement, const std::string& name = "Gold");

// The buff zone under the player.
BuffDetection& BuildBuffZone(engine::Scene& scene, engine::Transform& player);
// `count` inactive popups under a "Popups" holder on `canvas`, in the order they are used.
std::vector<engine::Ref<engine::SceneObject>> BuildPopups(engine::Scene& scene, engine::Transform& canvas, size_t count);

// Places the level's bombs and gold, and builds the buff zone, the player's contact trigger (wired to the
// run camera's shake, the character's body and animator) and the popups, which gates use too: these are
// built also for a level without bombs. Gives the game manager its gold particle unless already set.
void BuildPickups(LevelContext& context);
