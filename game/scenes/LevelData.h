#pragma once
// What one level file (assets/levels/levelK.json) places in its scene.
#include "engine/math/Math.h"
#include "game/run/DoorState.h"
#include "game/run/MultiplierDoorState.h"

#include <filesystem>
#include <vector>

class AssetNode;

struct LevelData {
  struct BuffPoint {
    engine::Vector3 position;
    float roll = 0;  // degrees about z
  };
  std::vector<BuffPoint> buffPath;  // the flight of collected objects into the character, in order
  engine::Vector3 playerPosition{0, 0, 0};
  engine::Vector3 target{0, 1, 4};         // where the first punch is aimed
  engine::Vector3 finishZone{0, 0, 60};    // the finish zone's place, shown 30 s into the run
  // A gate on the track ("gates", optional): its place, and for a gate set by hand ("kind", "value",
  // "step", optional "sign" that must agree with the value) what a random draw would give it.
  struct Gate {
    float z = 0;  // depth along the track, away from the player
    float x = 0;  // lateral place
    bool setByHand = false;
    DoorState kind = DoorState::PunchRate;
    MultiplierDoorState sign = MultiplierDoorState::plus;
    int32_t value = 0;
    int32_t step = 1;
  };
  std::vector<Gate> gates;
  // The cubes of the finish zone ("finish", optional), laid out down the track from the zone's place:
  // cube i stands `spacing` x i further away, in lane i modulo the lane count, at the given scale.
  // The cubes at the "treasure" indices are the treasure variant.
  struct Finish {
    int32_t count = 12;
    float spacing = 2.5f;
    std::vector<float> lanes{-1.6f, 1.6f};  // lateral places, taken in turn
    std::vector<int32_t> treasure;
    float scale = 1.f;
  };
  Finish finish;
  // A bomb ("bombs") or gold pickup ("golds") on the track, optional: its depth and lateral place.
  struct Pickup {
    float z = 0;
    float x = 0;
  };
  std::vector<Pickup> bombs;
  std::vector<Pickup> golds;

  // Throws AssetError naming the file and field.
  static LevelData Load(const std::filesystem::path& file);
  static LevelData Read(const AssetNode& root);  // the file already parsed
};

// The places a level may put things, from the track's geometry: the ground is 7 units wide (x from -3.5 to
// 3.5) and runs from 12 units behind the character to 128 ahead; the character steers within x of +-2.4; the
// fall zone that ends the run is 30 units wide, centred on the character, 4 units behind it. Every limit
// leaves designers room beyond the shipped levels, while keeping what a level needs to end: each finish cube
// starts ahead of the fall zone, in its width, and reaches it in a couple of minutes of sliding.
struct LevelLimits {
  // Lateral places of gates, pickups and finish lanes (a lane is counted from the finish zone's x).
  static constexpr float kLateral = 6.f;
  // The character, the finish zone and the first aim point stay near the track's middle, so that a lane
  // (+-6 from the zone) stays well inside the fall zone's +-15 around the character.
  static constexpr float kCentreLateral = 3.f;
  static constexpr float kPlayerDepth = 10.f;       // z of the character, either way
  // y of the character and the finish zone: the fall zone reaches from 2 below the ground to 10 above it.
  static constexpr float kLowest = -1.f, kHighest = 5.f;
  static constexpr float kNearestFinishZ = 20.f;    // ahead of the fall zone however the character stands
  static constexpr float kFarthestZ = 300.f;        // the finish zone, gates and pickups (shipped: up to 80)
  static constexpr float kMinSpacing = 0.5f, kMaxSpacing = 10.f;  // between finish cubes (shipped 2.2 to 2.6)
  static constexpr float kMinScale = 0.25f, kMaxScale = 3.f;      // of finish cubes (shipped 0.9 and 1)
  static constexpr size_t kMaxLanes = 8;
  static constexpr size_t kMaxBuffPoints = 32;
  // Gates, bombs, gold and finish cubes together (the shipped levels hold at most 45). Room for a track a
  // hundred times as busy as the densest shipped level, which the density benchmarks play; far past that a
  // level file is a mistake (or an attack on memory) rather than a design.
  static constexpr size_t kMaxTrackObjects = 3000;
};
