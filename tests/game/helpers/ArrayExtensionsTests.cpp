/*
 * These table-driven tests pin down the array and list helpers: inserting, removing, swapping, the
 * empty check and the random draw. An array is an optional vector, so a missing array and an empty
 * one are separate cases, and editing a missing one leaves it missing. The edits work in place and
 * mostly ignore an index out of range. The random tests reseed the shared generator before
 * drawing, which makes each draw repeatable and lets the array and list versions be compared.
 */
#include "game/helpers/ArrayExtensions.h"
#include "game/helpers/ListExtensions.h"

#include "engine/core/Random.h"

#include <gtest/gtest.h>

#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

using Korvel::Helpers::ArrayExtensions;
using Korvel::Helpers::ListExtensions;
using Strings = std::vector<std::string>;
using Array = std::optional<Strings>;

TEST(ArrayExtensions, AddInsertsOrAppends) {
  struct Row {
    Array before;
    int index;
    Array after;
  };
  // An index equal to the length appends, just as -1 does. With two elements, 2 and -1 both put
  // "x" last, while 3 and -2 change nothing.
  for (const Row& r : std::initializer_list<Row>{
           {Strings{"a", "b"}, 0, Strings{"x", "a", "b"}},
           {Strings{"a", "b"}, 1, Strings{"a", "x", "b"}},
           {Strings{"a", "b"}, 2, Strings{"a", "b", "x"}},
           {Strings{"a", "b"}, -1, Strings{"a", "b", "x"}},
           {Strings{}, 0, Strings{"x"}},
           {Strings{}, -1, Strings{"x"}},
           {std::nullopt, 0, std::nullopt},
           {std::nullopt, -1, std::nullopt},
           // Outside -1 .. length: left as it is.
           {Strings{"a", "b"}, 3, Strings{"a", "b"}},
           {Strings{"a", "b"}, -2, Strings{"a", "b"}},
       }) {
    // Add changes its argument, so it works on a copy and the row keeps its starting value.
    Array array = r.before;
    ArrayExtensions::Add(array, "x", r.index);
    EXPECT_EQ(array, r.after) << "index " << r.index;
  }
}

TEST(ArrayExtensions, RemoveKeepsTheOthersInOrder) {
  struct Row {
    Array before;
    int index;
    Array after;
  };
  // An array of one element is emptied whatever the index, even 7 or -1. Longer arrays ignore an
  // index outside them, so -1 does not mean the last element here.
  for (const Row& r : std::initializer_list<Row>{
           {Strings{"a", "b", "c"}, 1, Strings{"a", "c"}},
           {Strings{"a", "b", "c"}, 0, Strings{"b", "c"}},
           {Strings{"a", "b", "c"}, 2, Strings{"a", "b"}},
           {Strings{"a", "b", "c", "d"}, 1, Strings{"a", "c", "d"}},
           {Strings{"a"}, 0, Strings{}},
           {Strings{"a"}, 7, Strings{}},
           {Strings{"a"}, -1, Strings{}},
           {Strings{}, 0, Strings{}},
           {std::nullopt, 0, std::nullopt},
           // Outside a longer array: left as it is.
           {Strings{"a", "b", "c"}, 3, Strings{"a", "b", "c"}},
           {Strings{"a", "b", "c"}, -1, Strings{"a", "b", "c"}},
       }) {
    Array array = r.before;
    ArrayExtensions::Remove(array, r.index);
    EXPECT_EQ(array, r.after) << "index " << r.index;
  }
}

TEST(ArrayExtensions, SwapExchangesOnlyValidIndices) {
  struct Row {
    int from, to;
    Strings after;
  };
  // Both indices have to be valid. If either one is outside 0 to 2, neither element moves.
  for (const Row& r : std::initializer_list<Row>{
           {0, 2, {"c", "b", "a"}},
           {2, 1, {"a", "c", "b"}},
           {1, 1, {"a", "b", "c"}},
           {-1, 1, {"a", "b", "c"}},
           {0, 3, {"a", "b", "c"}},
           {3, 0, {"a", "b", "c"}},
       }) {
    Array array = Strings{"a", "b", "c"};
    ArrayExtensions::Swap(array, r.from, r.to);
    EXPECT_EQ(array, r.after) << r.from << " <-> " << r.to;
  }
  // Swapping in a missing array must not create one.
  Array missing;
  ArrayExtensions::Swap(missing, 0, 1);
  EXPECT_FALSE(missing.has_value());
}

TEST(ArrayExtensions, IsNullOrEmpty) {
  EXPECT_TRUE(ArrayExtensions::IsNullOrEmpty(Array{}));
  EXPECT_TRUE(ArrayExtensions::IsNullOrEmpty(Array{Strings{}}));
  EXPECT_FALSE(ArrayExtensions::IsNullOrEmpty(Array{Strings{"a"}}));
}

TEST(RandomElement, MissingOrEmptyGivesDefault) {
  engine::Random::InitState(7);
  // The default is that of the element type: an empty string here and 0 for the integers below.
  EXPECT_EQ(ArrayExtensions::GetRandomElement(Array{}, 0, -1), "");
  EXPECT_EQ(ArrayExtensions::GetRandomElement(Array{Strings{}}, 0, -1), "");
  EXPECT_EQ(ListExtensions::GetRandomElement(std::vector<int>{}, 0, -1), 0);
}

TEST(RandomElement, SingleElementIsAlwaysDrawn) {
  const Array one = Strings{"only"};
  // With one element the range holds only index 0, so the seed must make no difference.
  for (uint64_t seed = 1; seed <= 50; ++seed) {
    engine::Random::InitState(seed);
    EXPECT_EQ(ArrayExtensions::GetRandomElement(one, 0, -1), "only");
    EXPECT_EQ(ListExtensions::GetRandomElement(*one, 0, -1), "only");
  }
}

// The element comes from a uniformly random index i with from <= i < to, to = -1 standing for the length:
// over many seeds every allowed element turns up about equally often, and no other one ever does.
TEST(RandomElement, IndexComesFromHalfOpenRange) {
  // The values differ from their indices and none is 0, so a returned index or a default value
  // would show up as a wrong element.
  const std::vector<int> list = {10, 11, 12, 13, 14};
  struct Row {
    int from, to;
    std::set<int> elements;  // those that may be drawn
  };
  for (const Row& r : std::initializer_list<Row>{
           {0, -1, {10, 11, 12, 13, 14}},
           {1, 3, {11, 12}},
           {2, -1, {12, 13, 14}},
           {0, 5, {10, 11, 12, 13, 14}},
           {4, 5, {14}},
       }) {
    SCOPED_TRACE("from " + std::to_string(r.from) + " to " + std::to_string(r.to));
    constexpr int kSeeds = 600;
    std::map<int, int> times;
    for (uint64_t seed = 1; seed <= kSeeds; ++seed) {
      engine::Random::InitState(seed);
      const int fromList = ListExtensions::GetRandomElement(list, r.from, r.to);
      // Drawing moves the generator on, so it is set back to the same seed before the second draw.
      // Without this the two results could differ even if both helpers work alike.
      engine::Random::InitState(seed);
      const int fromArray = ArrayExtensions::GetRandomElement(std::optional(list), r.from, r.to);
      EXPECT_EQ(fromArray, fromList) << "the array and the list draw alike, seed " << seed;
      ++times[fromList];
    }
    std::set<int> drawn;
    for (const auto& [element, count] : times) drawn.insert(element);
    // Comparing whole sets catches both an element that never comes up and one from outside the
    // range.
    EXPECT_EQ(drawn, r.elements);
    // A fair share is 600 / k draws; a uniform draw stays well above half of it (over 5 standard deviations).
    const int fairShare = kSeeds / static_cast<int>(r.elements.size());
    // Five candidates give a share of 120 and need more than 60 draws each; two give 300 and need
    // more than 150.
    for (int element : r.elements) EXPECT_GT(times[element], fairShare / 2) << element;
  }
}

// Ranges that reach past the list are cut to it instead of reading outside it.
TEST(RandomElement, RangeOutsideTheListStaysInside) {
  const std::vector<int> list = {10, 11, 12};
  struct Row {
    int from, to;
    std::set<int> allowed;
  };
  // The range is cut to 0 to 3 first: 1 to 10 becomes 1 to 3, and -4 to 2 becomes 0 to 2. If
  // nothing is left, as with 5 to the end or 2 to 2, the result is 0, which is not in the list.
  for (const Row& r : std::initializer_list<Row>{
           {1, 10, {11, 12}},
           {-4, 2, {10, 11}},
           {5, -1, {0}},
           {3, -1, {0}},
           {2, 2, {0}},
       }) {
    for (uint64_t seed = 1; seed <= 50; ++seed) {
      engine::Random::InitState(seed);
      const int value = ListExtensions::GetRandomElement(list, r.from, r.to);
      EXPECT_TRUE(r.allowed.count(value)) << value << " from " << r.from << " to " << r.to;
    }
  }
}
