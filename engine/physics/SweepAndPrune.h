#pragma once
// Which of a set of world boxes overlap: sorted along the axis their centres spread most on, then swept.
// Triggers are few and move every step with the track, where a tree broadphase re-inserts each one every
// step and looks its pairs up in a hash; a sort of a nearly sorted list and one sweep is far cheaper.
//
// Boxes are closed (touching counts). A box with a coordinate that is not finite overlaps nothing.
#include "engine/core/Math.h"

#include <cstdint>
#include <utility>
#include <vector>

namespace engine::detail {

struct SweepBox {
  Vector3 lo{0, 0, 0};
  Vector3 hi{0, 0, 0};
};

class SweepAndPrune {
 public:
  // Every overlapping pair of `boxes` once, as indices (i, j) with i < j, in sweep order: the same boxes in
  // the same places give the same list.
  const std::vector<std::pair<uint32_t, uint32_t>>& Overlaps(const std::vector<SweepBox>& boxes);

 private:
  std::vector<uint32_t> order_;  // kept between calls: the last order is nearly this one's
  std::vector<uint8_t> listed_;
  std::vector<std::pair<uint32_t, uint32_t>> pairs_;
};

}  // namespace engine::detail
