#include "engine/physics/SweepAndPrune.h"

#include <algorithm>
#include <cmath>

namespace engine::detail {

namespace {

constexpr float kAxisSwitchRatio = 2.f;

bool Finite(const SweepBox& b) {
  for (int i = 0; i < 3; ++i)
    if (!std::isfinite(b.lo[i]) || !std::isfinite(b.hi[i])) return false;
  return true;
}

// The axis along which the centres vary most. Variance rather than range: one far box (a gate falling away
// below the track) must not turn the sweep onto an axis along which everything else lies side by side.
Vector3 CentreVariance(const std::vector<SweepBox>& boxes, const std::vector<uint32_t>& order) {
  Vector3 sum(0.f);
  Vector3 sumSq(0.f);
  for (uint32_t i : order) {
    const Vector3 c = (boxes[i].lo + boxes[i].hi) * 0.5f;
    sum += c;
    sumSq += c * c;
  }
  const float n = static_cast<float>(order.size());
  return sumSq / n - (sum / n) * (sum / n);
}

}  // namespace

const std::vector<std::pair<uint32_t, uint32_t>>& SweepAndPrune::Overlaps(const std::vector<SweepBox>& boxes) {
  pairs_.clear();
  // Last call's order first (those still there), then the new ones: an insertion sort of a list that barely
  // changed is one pass.
  const auto n = static_cast<uint32_t>(boxes.size());
  listed_.assign(n, 0);
  size_t kept = 0;
  for (uint32_t i : order_)
    if (i < n && !listed_[i]) {
      listed_[i] = 1;
      order_[kept++] = i;
    }
  order_.resize(kept);
  for (uint32_t i = 0; i < n; ++i)
    if (!listed_[i]) order_.push_back(i);
  std::erase_if(order_, [&boxes](uint32_t i) { return !Finite(boxes[i]); });
  if (order_.size() < 2) return pairs_;

  // The axis changes only for one that is clearly better: each change costs a full sort, and two close
  // axes would otherwise trade places step after step.
  const Vector3 variance = CentreVariance(boxes, order_);
  int best = 0;
  for (int i = 1; i < 3; ++i)
    if (variance[i] > variance[best]) best = i;
  const bool change = axis_ < 0 || variance[best] > kAxisSwitchRatio * variance[axis_];
  if (change) axis_ = best;
  const int axis = axis_;
  auto before = [&boxes, axis](uint32_t a, uint32_t b) {
    const float ka = boxes[a].lo[axis];
    const float kb = boxes[b].lo[axis];
    return ka != kb ? ka < kb : a < b;
  };
  if (change) {
    std::sort(order_.begin(), order_.end(), before);
  } else {
    for (size_t k = 1; k < order_.size(); ++k) {
      const uint32_t item = order_[k];
      size_t m = k;
      for (; m > 0 && before(item, order_[m - 1]); --m) order_[m] = order_[m - 1];
      order_[m] = item;
    }
  }

  const int u = (axis + 1) % 3;
  const int v = (axis + 2) % 3;
  swept_.clear();
  for (uint32_t i : order_) {
    const SweepBox& b = boxes[i];
    swept_.push_back({b.lo[axis], b.hi[axis], b.lo[u], b.hi[u], b.lo[v], b.hi[v], b.group, i, b.sensor});
  }
  const size_t count = swept_.size();
  for (size_t k = 0; k < count; ++k) {
    const Swept& a = swept_[k];
    for (size_t m = k + 1; m < count; ++m) {
      const Swept& b = swept_[m];
      if (b.lo > a.hi) break;
      if (!(a.sensor || b.sensor) || a.group == b.group) continue;
      if (a.loU > b.hiU || b.loU > a.hiU || a.loV > b.hiV || b.loV > a.hiV) continue;
      pairs_.emplace_back(std::min(a.index, b.index), std::max(a.index, b.index));
    }
  }
  return pairs_;
}

}  // namespace engine::detail
