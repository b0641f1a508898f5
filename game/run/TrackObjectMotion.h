#pragma once
// The slide-and-flight motion that bombs and gold pickups share with gates: slide along the object's own
// left while the run is on, fly the copied buff path point by point once the buff zone caught it, then fly
// into the player. Unlike a gate these objects never turn. Kept apart so Bomb and Gold stay one concept each.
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

// Set-up: starts the slide and copies the level's buff path and its angles.
void SetUp(State state);
// One frame of motion: slide (only while the run is on), path flight, player flight, in that order;
// the object's rotation is left alone.
void Step(engine::Transform& transform, State state);
// The buff zone caught the object: append the end marker and fly the path. False (nothing changed) unless
// it was sliding.
bool EnterBuff(engine::Transform& transform, State state);

}  // namespace track_motion
