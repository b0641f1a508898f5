#pragma once
// What one level file (assets/levels/levelK.json) places in its scene.
#include "engine/core/Math.h"
#include "game/run/DoorState.h"
#include "game/run/MultiplierDoorState.h"

#include <filesystem>
#include <vector>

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
};
