#pragma once
// The bomb and gold prefabs, and the builder that places a level's bombs and gold.
//
// A bomb's or gold pickup's tree (the contact model every track object follows):
//   Bomb/Gold   Bomb or Gold, kinematic Rigidbody, trigger BoxCollider tagged "Bomb"/"Gold" (punched by
//               the hand, seen by the fall zone)
//     0 Body      kinematic Rigidbody + trigger SphereCollider and the mesh (made solid and dynamic when
//                 it falls); a gold pickup's body also carries an Animator (its spin)
//     1 Detection trigger BoxCollider, tag "Detection"
//     2 Collect   trigger BoxCollider, tag "Collect"
//     3 BuffParticle  a bomb's also carries the blast's AudioSource
#include "engine/ComponentApi.h"
#include "game/scenes/LevelData.h"

#include <memory>
#include <string>

class Bomb;
class Gold;
struct LevelContext;
namespace engine {
struct AudioClip;
}

// Builds one bomb at (placement.x, 0, placement.z); `blast` is the clip its burst plays (may be null).
Bomb& BuildBomb(engine::Scene& scene, const LevelData::Pickup& placement,
                std::shared_ptr<const engine::AudioClip> blast = nullptr, const std::string& name = "Bomb");
// Builds one gold pickup at (placement.x, 0, placement.z).
Gold& BuildGold(engine::Scene& scene, const LevelData::Pickup& placement, const std::string& name = "Gold");

// Places the level's bombs and gold, and gives the game manager its gold particle unless already set.
void BuildPickups(LevelContext& context);
