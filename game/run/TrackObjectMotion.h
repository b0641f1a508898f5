#pragma once
// The slide-and-flight motion every track object shares (gates, bombs, gold pickups, finish cubes): slide
// along the object's own left while the run is on, fly the copied buff path point by point once the buff
// zone caught it, then fly into the player. Gates and finish cubes also roll to each point's angle on the
// way; bombs and gold never turn. A punch knocks the object back along z, and a collected object leaves
// the track the same way whatever it is.
//
// Each track object holds one of these and names its fields as its own (`isSlide`, `buffTransforms`, ...),
// so that the contact rules, the fall zone and the autopilot read every kind alike.
#include "engine/ComponentApi.h"

#include <cstdint>
#include <vector>

class TrackObjectMotion {
 public:
  // How one kind of object flies.
  struct Style {
    float flightSpeed;  // units a second on the buff path and into the player
    bool turns;         // rolls to the path's angles (gates, finish cubes) or keeps its rotation
  };

  static constexpr float kSlideSpeed = 2.75f;       // units a second along the object's own left
  static constexpr float kFlightSpeed = 20.f;       // units a second, for all but the finish cubes
  static constexpr float kTurnSpeed = 1000.f;       // degrees a second about z during the flights
  static constexpr float kArrivalDistance = 0.05f;  // closer than this, a buff path point counts as reached
  static constexpr float kKnockBackSeconds = 0.2f;
  static constexpr float kRemoveDelaySeconds = 2.f;  // a collected object lingers inactive, then goes

  explicit TrackObjectMotion(Style style) : style_(style) {}

  // At most one of the three flags is set at any time.
  bool isSlide = false;
  std::vector<engine::Vector3> buffTransforms;  // the object's copy of the buff path, then one end marker
  std::vector<float> buffRotation;              // the z angle in degrees for each buff path point
  int32_t buffTransformsIndex = 0;              // the point the object is flying to
  bool isBuff = false;
  bool isBuffPlayer = false;

  // Set-up: starts the slide and copies the level's buff path and its angles (a point that has gone is
  // skipped; a missing angle is 0).
  void SetUp();
  // One frame of motion: the slide at `slideSpeed` units a second (only while the run is on), the path
  // flight and the player flight, in that order.
  void Step(engine::Transform& transform, float slideSpeed);
  // The buff zone caught the object: it appends the end marker and flies the path. False (nothing changed)
  // unless it was sliding.
  bool EnterBuff(const engine::Transform& transform);

  // A punch: the object is tweened `distance` further along z, away from the player.
  static void KnockBack(engine::Transform& transform, float distance);
  // A collected object: deactivated at once, destroyed two seconds later.
  static void Remove(engine::SceneObject& object);
  // The rigid body of the object's child 0 (a bomb's, a gold pickup's or a finish cube's body) turns
  // kinematic, so that it flies with the object instead of falling.
  static void MakeBodyKinematic(const engine::Transform& transform);

 private:
  void RollToward(engine::Transform& transform, float roll, float dt) const;

  Style style_;
};
