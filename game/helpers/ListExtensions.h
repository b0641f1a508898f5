#pragma once
// Random picks from a list.
#include "engine/core/Random.h"

#include <algorithm>
#include <vector>

namespace Korvel::Helpers {

class ListExtensions {
 public:
  ListExtensions() = delete;

  // The element at a uniformly random index i with from <= i < to, drawn with engine::Random::Range;
  // `to` = -1 stands for the list's length. An empty list gives T{}. A range reaching outside the list is
  // cut to the list, and a range with nothing left in it gives T{} without drawing, rather than indexing
  // past the end.
  template <typename T>
  static T GetRandomElement(const std::vector<T>& list, int from, int to) {
    const int count = static_cast<int>(list.size());
    if (count == 0) return T{};
    const int lo = std::max(from, 0);
    const int hi = std::min(to == -1 ? count : to, count);
    if (lo >= hi) return T{};
    return list[static_cast<size_t>(engine::Random::Range(lo, hi))];
  }
};

}  // namespace Korvel::Helpers
