#include "engine/physics/SweepAndPrune.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace engine::detail {

namespace {

bool Finite(const SweepBox& b) {
  for (int i = 0; i < 3; ++i)
    if (!std::isfinite(b.lo[i]) || !std::isfinite(b.hi[i])) return false;
  return true;
}

int SpreadAxis(const std::vector<SweepBox>& boxes, const std::vector<uint32_t>& order) {
  Vector3 lo(std::numeric_limits<float>::max());
  Vector3 hi(std::numeric_limits<float>::lowest());
  for (uint32_t i : order) {
    const Vector3 c = (boxes[i].lo + boxes[i].hi) * 0.5f;
    lo = glm::min(lo, c);
    hi = glm::max(hi, c);
  }
  const Vector3 spread = hi - lo;
  if (spread.x >= spread.y && spread.x >= spread.z) return 0;
  return spread.y >= spread.z ? 1 : 2;
}

}  // namespace

const std::vector<std::pair<uint32_t, uint32_t>>& SweepAndPrune::Overlaps(const std::vector<SweepBox>& boxes) {
  pairs_.clear();
  // Last call's order first (those still there), then the new ones: an insertion sort of a list that barely
  // changed is one pass.
  const auto n = static_cast<uint32_t>(boxes.size());
  std::erase_if(order_, [n](uint32_t i) { return i >= n; });
  listed_.assign(n, 0);
  for (uint32_t i : order_) listed_[i] = 1;
  for (uint32_t i = 0; i < n; ++i)
    if (!listed_[i]) order_.push_back(i);
  std::erase_if(order_, [&boxes](uint32_t i) { return !Finite(boxes[i]); });
  if (order_.size() < 2) return pairs_;

  const int axis = SpreadAxis(boxes, order_);
  auto before = [&boxes, axis](uint32_t a, uint32_t b) {
    const float ka = boxes[a].lo[axis];
    const float kb = boxes[b].lo[axis];
    return ka != kb ? ka < kb : a < b;
  };
  for (size_t k = 1; k < order_.size(); ++k) {
    const uint32_t item = order_[k];
    size_t m = k;
    for (; m > 0 && before(item, order_[m - 1]); --m) order_[m] = order_[m - 1];
    order_[m] = item;
  }

  const int u = (axis + 1) % 3;
  const int v = (axis + 2) % 3;
  for (size_t k = 0; k < order_.size(); ++k) {
    const SweepBox& a = boxes[order_[k]];
    for (size_t m = k + 1; m < order_.size(); ++m) {
      const SweepBox& b = boxes[order_[m]];
      if (b.lo[axis] > a.hi[axis]) break;
      if (a.lo[u] > b.hi[u] || b.lo[u] > a.hi[u] || a.lo[v] > b.hi[v] || b.lo[v] > a.hi[v]) continue;
      pairs_.emplace_back(std::min(order_[k], order_[m]), std::max(order_[k], order_[m]));
    }
  }
  return pairs_;
}

}  // namespace engine::detail
