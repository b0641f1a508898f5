#pragma once
// Editing helpers for fixed-size arrays that may be missing altogether (an unassigned designer field).
// A missing array is std::nullopt, which is not the same as an empty one.
#include "game/helpers/ListExtensions.h"

#include <optional>
#include <type_traits>
#include <utility>
#include <vector>

namespace Korvel::Helpers {

class ArrayExtensions {
 public:
  ArrayExtensions() = delete;

  // Replaces `array` by one that is one element longer, with `value` in place `index` and the elements from
  // `index` on moved up one place; `index` = -1 appends. A missing array stays missing, and any other
  // index (below -1 or past the old length) leaves the array as it is.
  template <typename T>
  static void Add(std::optional<std::vector<T>>& array, std::type_identity_t<T> value, int index) {
    if (!array) return;
    std::vector<T>& items = *array;
    const int count = static_cast<int>(items.size());
    if (index == -1) index = count;
    if (index < 0 || index > count) return;
    items.insert(items.begin() + index, std::move(value));
  }

  // Removes the element at `index`; the others keep their order. A one-element array becomes empty whatever
  // the index. A missing or empty array, or an index outside a longer array, is left as it is.
  template <typename T>
  static void Remove(std::optional<std::vector<T>>& array, int index) {
    if (!array || array->empty()) return;
    std::vector<T>& items = *array;
    if (items.size() == 1) {
      items.clear();
      return;
    }
    if (index < 0 || index >= static_cast<int>(items.size())) return;
    items.erase(items.begin() + index);
  }

  // Exchanges two elements. Nothing happens when the array is missing or either index is outside it.
  template <typename T>
  static void Swap(std::optional<std::vector<T>>& array, int from, int to) {
    if (!array) return;
    std::vector<T>& items = *array;
    const int count = static_cast<int>(items.size());
    if (from < 0 || from >= count || to < 0 || to >= count) return;
    using std::swap;
    swap(items[static_cast<size_t>(from)], items[static_cast<size_t>(to)]);
  }

  // As ListExtensions::GetRandomElement; a missing array gives T{} as well.
  template <typename T>
  static T GetRandomElement(const std::optional<std::vector<T>>& array, int from, int to) {
    if (!array) return T{};
    return ListExtensions::GetRandomElement(*array, from, to);
  }

  template <typename T>
  static bool IsNullOrEmpty(const std::optional<std::vector<T>>& array) {
    return !array || array->empty();
  }
};

}  // namespace Korvel::Helpers
