#pragma once
// The slide-and-flight motion every track object shares (gates, bombs, gold pickups, finish cubes): slide
// along the object's own left while the run is on, fly the copied buff path point by point once the buff
// zone caught it, then fly into the player. Gates and finish cubes also roll to each point's angle on the
// way; bombs and gold never turn.
#include "engine/core/Engine.h"

#include <cstdint>
#include <vector>

namespace track_motion {

// The state a moving track object carries (its fields keep their own names on each component).
struct State {
  bool& isSlide;
  std::vector<engine::Vector3>& buffTransforms;
  std::vector<float>& buffRotation;
  int32_t& buffTransformsIndex;
  bool& isBuff;
  bool& isBuffPlayer;
};

// How one kind of object moves.
struct Style {
  float slideSpeed;   // units a second along its own left while the run is on
  float flightSpeed;  // units a second on the buff path and into the player
  bool turns;         // rolls to the path's angles (gates, finish cubes) or keeps its rotation
};

// Copies the level's buff path and its angles (a point that has gone is skipped; a missing angle is 0).
void CopyBuffPath(std::vector<engine::Vector3>& positions, std::vector<float>& rotations);
// Set-up: starts the slide and copies the level's buff path and its angles.
void SetUp(State state);
// One frame of motion: slide (only while the run is on), path flight, player flight, in that order.
void Step(engine::Transform& transform, State state, Style style);
// Bombs and gold: the gate's slide speed, no turning.
void Step(engine::Transform& transform, State state);
// The buff zone caught the object: append the end marker and fly the path. False (nothing changed) unless
// it was sliding.
bool EnterBuff(engine::Transform& transform, State state);

}  // namespace track_motion
