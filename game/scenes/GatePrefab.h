#pragma once
// The gate prefab and the builder that places a level's gates on its track.
//
// A gate's tree (the contact model every track object follows):
//   Gate        Multiplier, kinematic Rigidbody, solid BoxCollider, tag "Wall" (punched by the hand)
//     Detection trigger BoxCollider, tag "Detection" (seen by the buff zone and the aiming trigger)
//     Collect   trigger BoxCollider, tag "Collect" (seen by the player's contact rules)
//     Model     the look: GreenDoor, RedDoor (MeshRenderer), DoorText, PlusText, the three captions
//               (PunchRateText, YearText, GoldText, hidden until set-up) and RingParticle
//     BuffParticle
// The root is turned so that its own left points down the track toward the player (the gate slides
// along its left); Model turns back so the doors face the player.
#include "engine/ComponentApi.h"
#include "game/scenes/LevelData.h"

class Multiplier;
struct LevelContext;

// Builds one gate at (placement.x, 0, placement.z). A gate set by hand takes its kind, sign, value and
// punch step from the placement; any other draws them when it first becomes active.
Multiplier& BuildGate(engine::Scene& scene, const LevelData::Gate& placement, const std::string& name = "Gate");

// Places every gate of the level, and gives the game manager the green and red buff effects that
// collected gates play at the player (unless an earlier builder already did).
void BuildGates(LevelContext& context);
