#pragma once
// Which of a set of world boxes overlap: sorted along the axis their centres spread most on, then swept.
// Triggers are few and move every step with the track, where a tree broadphase re-inserts each one every
// step and looks its pairs up in a hash; a sort of a nearly sorted list and one sweep is far cheaper.
//
// Only the pairs the caller can use come out: at least one box of a pair is a sensor, and two boxes of one
// group never pair (the colliders of one rigid body, or two that belong to none). Boxes are closed
// (touching counts). A box with a coordinate that is not finite overlaps nothing.
#include "engine/core/Math.h"

#include <cstdint>
#include <utility>
#include <vector>

namespace engine::detail {

struct SweepBox {
  Vector3 lo{0, 0, 0};
  Vector3 hi{0, 0, 0};
  uint32_t group = 0;
  bool sensor = false;
};

class SweepAndPrune {
 public:
  // Every such pair of `boxes` once, as indices (i, j) with i < j, in sweep order: the same boxes in the
  // same places give the same list.
  const std::vector<std::pair<uint32_t, uint32_t>>& Overlaps(const std::vector<SweepBox>& boxes);

 private:
  // A box as the sweep reads it, in sweep order: its extent along the sweep axis, then the other two.
  struct Swept {
    float lo;
    float hi;
    float loU;
    float hiU;
    float loV;
    float hiV;
    uint32_t group;
    uint32_t index;
    bool sensor;
  };
  int axis_ = -1;                // the sweep axis, kept while no other is clearly better
  std::vector<uint32_t> order_;  // kept between calls: the last order is nearly this one's
  std::vector<uint8_t> listed_;
  std::vector<Swept> swept_;
  std::vector<std::pair<uint32_t, uint32_t>> pairs_;
};

}  // namespace engine::detail
