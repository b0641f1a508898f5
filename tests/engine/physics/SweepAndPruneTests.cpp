#include "engine/physics/SweepAndPrune.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <ostream>
#include <random>
#include <string>
#include <vector>
#include <fmt/format.h>

using engine::Vector3;
using engine::detail::SweepAndPrune;
using engine::detail::SweepBox;
using Pairs = std::vector<std::pair<uint32_t, uint32_t>>;

namespace {

const float kInf = std::numeric_limits<float>::infinity();
const float kNaN = std::numeric_limits<float>::quiet_NaN();

SweepBox Box(Vector3 lo, Vector3 hi, uint32_t group, bool sensor) {
  SweepBox b;
  b.lo = lo;
  b.hi = hi;
  b.group = group;
  b.sensor = sensor;
  return b;
}

bool Finite(const SweepBox& b) {
  for (int i = 0; i < 3; ++i)
    if (!std::isfinite(b.lo[i]) || !std::isfinite(b.hi[i])) return false;
  return true;
}

// The pairs the sweep must find, one by one: closed boxes, a sensor on at least one side, two groups.
Pairs BruteForce(const std::vector<SweepBox>& boxes) {
  Pairs out;
  for (uint32_t i = 0; i < boxes.size(); ++i)
    for (uint32_t j = i + 1; j < boxes.size(); ++j) {
      const SweepBox& a = boxes[i];
      const SweepBox& b = boxes[j];
      if (!Finite(a) || !Finite(b)) continue;
      if (!(a.sensor || b.sensor) || a.group == b.group) continue;
      bool touch = true;
      for (int k = 0; k < 3; ++k) touch = touch && a.lo[k] <= b.hi[k] && b.lo[k] <= a.hi[k];
      if (touch) out.emplace_back(i, j);
    }
  return out;
}

Pairs Sorted(Pairs p) {
  std::sort(p.begin(), p.end());
  return p;
}

std::string Describe(const Pairs& p) {
  std::string s;
  for (const auto& [i, j] : p) s += fmt::format("({},{})", i, j);
  return s.empty() ? "none" : s;
}

// Every pair once, ordered within itself, and exactly the brute-force set.
void ExpectPairsOf(const Pairs& got, const std::vector<SweepBox>& boxes, const std::string& what) {
  for (const auto& [i, j] : got) EXPECT_LT(i, j) << what;
  const Pairs sorted = Sorted(got);
  EXPECT_EQ(std::adjacent_find(sorted.begin(), sorted.end()), sorted.end()) << what << ": a pair came out twice";
  const Pairs expected = BruteForce(boxes);
  EXPECT_EQ(sorted, expected) << what << "\n got      " << Describe(sorted) << "\n expected " << Describe(expected);
}

// ---- Hand-made cases: what counts as a pair ----

struct PairCase {
  const char* name;
  SweepBox a;
  SweepBox b;
  bool pairs;
};

void PrintTo(const PairCase& c, std::ostream* os) { *os << c.name; }

class SweepPairs : public ::testing::TestWithParam<PairCase> {};

TEST_P(SweepPairs, FollowClosedBoxesSensorsAndGroups) {
  const PairCase& c = GetParam();
  // Both orders, and with unrelated boxes far away around them so the sweep has something to sort.
  for (bool swapped : {false, true}) {
    std::vector<SweepBox> boxes = {Box({100, 0, 0}, {101, 1, 1}, 7, true), swapped ? c.b : c.a,
                                   Box({-50, 20, 3}, {-49, 21, 4}, 8, true), swapped ? c.a : c.b};
    SweepAndPrune sweep;
    const Pairs got = Sorted(sweep.Overlaps(boxes));
    EXPECT_EQ(got, (c.pairs ? Pairs{{1, 3}} : Pairs{})) << (swapped ? "swapped" : "in order");
  }
}

const Vector3 kO{0, 0, 0};
const Vector3 kOne{1, 1, 1};

INSTANTIATE_TEST_SUITE_P(
    Cases, SweepPairs,
    ::testing::Values(
        PairCase{"Overlapping", Box(kO, kOne, 1, true), Box({0.5f, 0.5f, 0.5f}, {2, 2, 2}, 2, false), true},
        PairCase{"Inside", Box({-5, -5, -5}, {5, 5, 5}, 1, true), Box({1, 1, 1}, {2, 2, 2}, 2, false), true},
        PairCase{"TouchingAlongX", Box(kO, kOne, 1, true), Box({1, 0, 0}, {2, 1, 1}, 2, false), true},
        PairCase{"TouchingAlongY", Box(kO, kOne, 1, true), Box({0, 1, 0}, {1, 2, 1}, 2, false), true},
        PairCase{"TouchingAlongZ", Box(kO, kOne, 1, true), Box({0, 0, 1}, {1, 1, 2}, 2, false), true},
        PairCase{"TouchingAtACorner", Box(kO, kOne, 1, true), Box(kOne, {2, 2, 2}, 2, false), true},
        PairCase{"FlatBoxOnAFace", Box(kO, kOne, 1, true), Box({0, 1, 0}, {1, 1, 1}, 2, false), true},
        PairCase{"ApartAlongX", Box(kO, kOne, 1, true), Box({1.0001f, 0, 0}, {2, 1, 1}, 2, false), false},
        PairCase{"ApartAlongY", Box(kO, kOne, 1, true), Box({0, 1.0001f, 0}, {1, 2, 1}, 2, false), false},
        PairCase{"ApartAlongZ", Box(kO, kOne, 1, true), Box({0, 0, -2}, {1, 1, -0.0001f}, 2, false), false},
        PairCase{"OverlapOnTwoAxesOnly", Box(kO, kOne, 1, true), Box({0.5f, 0.5f, 3}, {2, 2, 4}, 2, false), false},
        PairCase{"TwoSensors", Box(kO, kOne, 1, true), Box(kO, kOne, 2, true), true},
        PairCase{"NoSensor", Box(kO, kOne, 1, false), Box(kO, kOne, 2, false), false},
        PairCase{"SameGroup", Box(kO, kOne, 3, true), Box(kO, kOne, 3, false), false},
        PairCase{"BothWithoutGroup", Box(kO, kOne, 0, true), Box(kO, kOne, 0, false), false},
        PairCase{"NaNInTheOther", Box(kO, kOne, 1, true), Box({0, kNaN, 0}, kOne, 2, false), false},
        PairCase{"NaNInTheSensor", Box({0, 0, 0}, {1, 1, kNaN}, 1, true), Box(kO, kOne, 2, false), false},
        PairCase{"InfiniteExtent", Box({-kInf, 0, 0}, {kInf, 1, 1}, 1, true), Box(kO, kOne, 2, false), false},
        // Finite, but far enough out that centres and their squares overflow.
        PairCase{"FarOutTouching", Box({3e38f, 0, 0}, {3.2e38f, 1, 1}, 1, true),
                 Box({3.2e38f, 0, 0}, {3.4e38f, 1, 1}, 2, false), true},
        PairCase{"FarOutApart", Box({-3.4e38f, 0, 0}, {-3e38f, 1, 1}, 1, true),
                 Box({3e38f, 0, 0}, {3.4e38f, 1, 1}, 2, false), false}),
    [](const ::testing::TestParamInfo<PairCase>& p) { return std::string(p.param.name); });

TEST(SweepAndPrune, FewerThanTwoUsableBoxesGiveNoPairs) {
  SweepAndPrune sweep;
  EXPECT_TRUE(sweep.Overlaps({}).empty());
  EXPECT_TRUE(sweep.Overlaps({Box(kO, kOne, 1, true)}).empty());
  EXPECT_TRUE(sweep.Overlaps({Box(kO, kOne, 1, true), Box({kNaN, 0, 0}, kOne, 2, true)}).empty());
  // And the sweep still works after them.
  EXPECT_EQ(sweep.Overlaps({Box(kO, kOne, 1, true), Box(kO, kOne, 2, false)}), (Pairs{{0, 1}}));
}

// ---- Random sets against the brute force, one sweep reused across calls ----

enum class Layout { AlongX, AlongY, AlongZ, Stacked, Clustered };

const char* Name(Layout l) {
  switch (l) {
    case Layout::AlongX: return "along x";
    case Layout::AlongY: return "along y";
    case Layout::AlongZ: return "along z";
    case Layout::Stacked: return "stacked";
    case Layout::Clustered: return "clustered";
  }
  return "?";
}

// Coordinates on a quarter grid, so that exact touches are common; a few boxes carry a NaN or an infinity.
std::vector<SweepBox> RandomBoxes(std::mt19937& rng, size_t count, Layout layout) {
  std::uniform_int_distribution<int> quarter(-8, 8);
  std::uniform_int_distribution<int> size(0, 6);  // 0 .. 1.5, flat boxes included
  std::uniform_int_distribution<int> along(0, static_cast<int>(count) * 2);
  std::uniform_int_distribution<uint32_t> group(0, 4);
  std::uniform_int_distribution<int> percent(0, 99);
  std::vector<SweepBox> boxes;
  for (size_t k = 0; k < count; ++k) {
    Vector3 lo(quarter(rng) * 0.25f, quarter(rng) * 0.25f, quarter(rng) * 0.25f);
    const float far = along(rng) * 0.5f;
    switch (layout) {
      case Layout::AlongX: lo.x += far; break;
      case Layout::AlongY: lo.y += far; break;
      case Layout::AlongZ: lo.z += far; break;
      case Layout::Stacked: lo = Vector3(0.f, quarter(rng) * 0.01f, 0.f); break;
      case Layout::Clustered: lo += Vector3(far * (k % 3 == 0 ? 4.f : 0.f), 0.f, far * (k % 3 == 1 ? 4.f : 0.f)); break;
    }
    const Vector3 hi = lo + Vector3(size(rng) * 0.25f, size(rng) * 0.25f, size(rng) * 0.25f);
    SweepBox b = Box(lo, hi, group(rng), percent(rng) < 40);
    const int odd = percent(rng);
    if (odd < 3) b.lo[odd] = kNaN;
    else if (odd == 3) b.hi.y = kInf;
    else if (odd == 4) b.lo.z = -kInf;
    boxes.push_back(b);
  }
  return boxes;
}

TEST(SweepAndPrune, MatchesBruteForceWhateverTheCallsBefore) {
  std::mt19937 rng(20240611u);
  const Layout layouts[] = {Layout::AlongX, Layout::AlongZ, Layout::Stacked, Layout::AlongY, Layout::Clustered};
  const size_t sizes[] = {40, 12, 60, 3, 25, 0, 33, 2, 50};
  SweepAndPrune reused;
  int call = 0;
  for (int round = 0; round < 4; ++round)
    for (size_t count : sizes)
      for (Layout layout : layouts) {
        const std::vector<SweepBox> boxes = RandomBoxes(rng, count, layout);
        const std::string what =
            "call " + std::to_string(call++) + ", " + std::to_string(count) + " boxes " + Name(layout);
        const Pairs first = reused.Overlaps(boxes);
        ExpectPairsOf(first, boxes, what);
        // The same boxes again give the very same list, and a sweep with no history the same set.
        EXPECT_EQ(reused.Overlaps(boxes), first) << what << ": repeated";
        SweepAndPrune fresh;
        EXPECT_EQ(Sorted(fresh.Overlaps(boxes)), Sorted(first)) << what << ": fresh sweep";
      }
}

// Boxes that drift a little each call, as triggers riding the track do, and now and then cross the
// layout from one axis to another: the kept order and axis must never hide a pair.
TEST(SweepAndPrune, MovingBoxesKeepMatchingBruteForce) {
  std::mt19937 rng(77u);
  std::uniform_real_distribution<float> drift(-0.3f, 0.3f);
  std::vector<SweepBox> boxes = RandomBoxes(rng, 40, Layout::AlongX);
  SweepAndPrune sweep;
  for (int step = 0; step < 120; ++step) {
    for (size_t k = 0; k < boxes.size(); ++k) {
      SweepBox& b = boxes[k];
      if (!Finite(b)) continue;
      // Turn the line of boxes from x toward z halfway through.
      const Vector3 move = step < 60 ? Vector3(drift(rng), 0.f, drift(rng)) : Vector3(-0.5f * b.lo.x / 10.f, 0.f, 0.5f);
      const Vector3 spread = step < 60 ? Vector3(0.f) : Vector3(0.f, 0.f, static_cast<float>(k) * 0.02f);
      b.lo += move + spread;
      b.hi += move + spread;
    }
    if (step % 17 == 5) boxes.pop_back();  // one goes away
    if (step % 23 == 7) {  // one comes, on top of another
      const SweepBox copy = boxes[static_cast<size_t>(step % 10)];
      boxes.push_back(copy);
    }
    ExpectPairsOf(sweep.Overlaps(boxes), boxes, "step " + std::to_string(step));
  }
}

}  // namespace
