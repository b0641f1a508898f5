#pragma once
// The finish zone: its cubes, each with an enemy standing on it.
//
// A finish cube's tree (the contact model every track object follows):
//   FinishCube   FinishCube, kinematic Rigidbody, trigger BoxCollider, tag "Cube" (punched by the hand,
//                dropped by the fall zone)
//     0 Body       kinematic Rigidbody + trigger BoxCollider (solid once it falls); children Box0..Box2
//                  (the box models, one shown by `boxIndex`) and TreasureChest (the treasure variant's look)
//     1 Detection  trigger BoxCollider, tag "Detection" (seen by the buff zone and the aiming trigger)
//     2 Collect    trigger BoxCollider, tag "Collect" (seen by the player's contact rules)
//     3 Lid        hidden when the cube enters the buff zone, or some time after it fell
//     4 BuffParticle
//     5 Enemy      Enemy + PlayerAttackBehaviour (isEnemy, side Enemy); children:
//                    0 Model     Animator ("isRunning", "Knock", and the attack layer's parameters); the
//                                limbs (Hips box, Head sphere, two leg capsules, each with a kinematic
//                                Rigidbody and a trigger collider) and the arms' shoulder-elbow-hand joints
//                    1 RightArm  PlayerArm with its segment bones
//                    2 LeftArm   PlayerArm with its segment bones
// The root is turned so that its own left points down the track toward the player (it slides along its
// left); the enemy turns back to face the player.
#include "engine/ComponentApi.h"

#include <string>

class FinishCube;
struct ArmsConfig;
struct LevelContext;

struct FinishCubePlacement {
  engine::Vector3 localPosition{0, 0, 0};  // under the parent (the finish zone)
  int32_t boxIndex = 0;
  bool isTreasure = false;
  float scale = 1.f;
};

// Builds one finish cube under `parent` (may be null: the scene root); its enemy punches with the
// arms' tunables.
FinishCube& BuildFinishCube(engine::Scene& scene, const ArmsConfig& arms, engine::Transform* parent,
                            const FinishCubePlacement& placement, const std::string& name = "FinishCube");

// Places the level's finish cubes under context.finishZone and lists them on its FinishManager, and gives
// the game manager the gold effect that paying cubes play (unless an earlier builder already did).
void BuildFinishZone(LevelContext& context);
