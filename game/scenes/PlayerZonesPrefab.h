#pragma once
// The contact volumes every track object meets on its way in, all built around the player:
//   "BuffZone"         under the player: BuffDetection, kinematic Rigidbody, a trigger box just in front of
//                      the character
//   "PlayerDetection"  under the player: PlayerDetection, kinematic Rigidbody, a trigger box around the body,
//                      no wider than the buff zone so nothing reaches the body without having been caught
//                      first; its popups on the canvas (PopupPrefab)
//   "FallZone"         at the scene root: FallObjectController, kinematic Rigidbody, a wide trigger across the
//                      track behind the player; "PunchParticle", the flash of the enemy's blow, under the player
#include "engine/ComponentApi.h"

class BuffDetection;
class FallObjectController;
class PlayerDetection;
struct LevelContext;

// The buff zone under the player.
BuffDetection& BuildBuffZone(engine::Scene& scene, engine::Transform& player);
// The fall zone: a wide trigger across the track, `behind` units behind the player.
FallObjectController& BuildFallZone(engine::Scene& scene, engine::Transform& player, float behind = 4.f);
// The player's contact trigger, its fields empty: inside a build scope of the caller's, they can be set
// before its Awake.
PlayerDetection& BuildPlayerTrigger(engine::Scene& scene, engine::Transform& player);
// The player's contact trigger, wired to the run camera's shake, the character's body and animator, with
// one popup for every gate and bomb of the level (and some spares).
PlayerDetection& BuildPlayerDetection(LevelContext& context);

// The buff zone, the player's contact trigger with its popups and the fall zone, in that order; a level
// without bombs or a finish zone has them too.
void BuildPlayerZones(LevelContext& context);
