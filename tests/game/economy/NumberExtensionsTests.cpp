/*
 * Tables of numbers and expected labels for ToUnitString, which shortens a number to a unit letter
 * with at most one decimal, and for two formatting helpers in detail. The type matters as much as
 * the value, because the overloads differ in precision, trimming, upper limit and letters. The
 * same number therefore appears under several types with different labels.
 */
#include "game/economy/NumberExtensions.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <string>

using Korvel::Helpers::NumberExtensions;
namespace detail = Korvel::Helpers::detail;

namespace {

template <typename T>
struct Case {
  T value;
  const char* expected;
};

// Callers name T themselves: nested braces give the compiler nothing to deduce it from, and T
// decides which overload is tested.
template <typename T>
void ExpectLabels(std::initializer_list<Case<T>> cases) {
  for (const Case<T>& c : cases) {
    EXPECT_EQ(NumberExtensions::ToUnitString(c.value), c.expected) << "value " << +c.value;
  }
}

constexpr int64_t kE12 = 1'000'000'000'000;
constexpr int64_t kE15 = 1'000'000'000'000'000;
constexpr int64_t kE18 = 1'000'000'000'000'000'000;

}  // namespace

// The value is divided by its unit, rounded to one decimal, and a zero decimal is dropped: 1,001
// gives 1.001, then 1.0, then 1K.
TEST(NumberExtensions, SignedLongPicksTierAndTrimsZeroDecimal) {
  ExpectLabels<int64_t>({
      {0, "0"},
      {999, "999"},
      {1000, "1K"},
      {1001, "1K"},
      {1500, "1.5K"},
      {10'000, "10K"},
      {100'000, "100K"},
      {1'234'567, "1.2M"},
      {1'999'999, "2M"},
      {1'000'000'000, "1B"},
      {kE12, "1T"},
      {kE15, "1Q"},
      {kE18, "1S"},
      {std::numeric_limits<int64_t>::max(), "9.2S"},
  });
}

// 999,999 is below a million, so it is divided by a thousand. The 999.999 rounds to 1000.0 and
// keeps its K instead of becoming 1M.
TEST(NumberExtensions, SignedLongChoosesTierBeforeRounding) {
  ExpectLabels<int64_t>({
      {999'999, "1000K"},
      {999'999'999, "1000M"},
      {kE12 - 1, "1000B"},
      {kE15 - 1, "1000T"},
  });
}

TEST(NumberExtensions, NegativeNumbersAreWholeWithoutLetter) {
  ExpectLabels<int64_t>({{-1, "-1"}, {-5000, "-5000"}, {std::numeric_limits<int64_t>::min(), "-9223372036854775808"}});
  ExpectLabels<int32_t>({{-5000, "-5000"}, {std::numeric_limits<int32_t>::min(), "-2147483648"}});
  // A float cannot hold 1e20 exactly, but rounding to 7 significant digits removes the difference
  // and leaves zeros.
  ExpectLabels<float>({{-5000.f, "-5000"}, {-1234.56f, "-1235"}, {-1e20f, "-100000000000000000000"}});
}

// The shown decimal is rounded half away from zero on the decimal digits, so a value that reads as an exact
// half rounds up even when its binary value lies just below.
TEST(NumberExtensions, HalvesRoundAwayFromZero) {
  ExpectLabels<int64_t>({{1150, "1.2K"}, {1250, "1.3K"}, {1050, "1.1K"}, {1149, "1.1K"}});
  ExpectLabels<int32_t>({{1150, "1.2K"}, {1250, "1.3K"}});
  ExpectLabels<uint32_t>({{1150, "1.2K"}, {1250, "1.3K"}});
  ExpectLabels<float>({{1150.f, "1.2K"}, {2.5f, "3"}, {0.5f, "1"}, {-0.5f, "-1"}, {999.5f, "1000"}});
}

TEST(NumberExtensions, FloatRoundsToWholeBelowThousand) {
  ExpectLabels<float>({
      {0.f, "0"},
      {0.4f, "0"},
      {-0.4f, "0"},
      {999.4f, "999"},
      {999.6f, "1000"},
      {1000.f, "1K"},
      {1500.f, "1.5K"},
  });
}

// The whole part stops at the int32_t maximum, 2,147,483,647, so 3e9 and 1e30 both read 2.1B.
// 999,999.9 is first cut to 999,999 and then rounds to 1000K.
TEST(NumberExtensions, FloatScalesItsSaturatedWholePart) {
  ExpectLabels<float>({
      {999'999.9f, "1000K"},
      {3'000'000'000.f, "2.1B"},
      {1e30f, "2.1B"},
      {std::numeric_limits<float>::max(), "2.1B"},
  });
}

// NaN counts as 0. The infinities land on the int32_t limits, and the negative one is printed
// whole like other negative numbers.
TEST(NumberExtensions, FloatNonFiniteNeverFails) {
  ExpectLabels<float>({
      {std::numeric_limits<float>::quiet_NaN(), "0"},
      {-std::numeric_limits<float>::quiet_NaN(), "0"},
      {std::numeric_limits<float>::infinity(), "2.1B"},
      {-std::numeric_limits<float>::infinity(), "-2147483648"},
  });
}

// The 32-bit overloads show 7 significant digits, so 1 049 999 999 reads 1.050000 and rounds up, while the
// double overloads see 1.04999999900000. 1 049 999 510 becomes 1 049 999 488 as a float (1.049999, down)
// where a double quotient would read 1.050000 (up).
TEST(NumberExtensions, ThirtyTwoBitOverloadsDivideInTheirOwnArithmetic) {
  ExpectLabels<int32_t>({
      {999, "999"},
      {1000, "1K"},
      {1'000'000'000, "1B"},
      {1'049'999'999, "1.1B"},
      {1'049'999'510, "1B"},
      {std::numeric_limits<int32_t>::max(), "2.1B"},
  });
  ExpectLabels<float>({{1'049'999'999.f, "1.1B"}, {1'049'999'510.f, "1B"}});
  // uint32_t sides with the double overloads: 1,049,999,999 reads 1B here but 1.1B as int32_t.
  ExpectLabels<uint32_t>({
      {0u, "0"},
      {999u, "999"},
      {1000u, "1K"},
      {1'049'999'999u, "1B"},
      {std::numeric_limits<uint32_t>::max(), "4.3B"},
  });
  ExpectLabels<int64_t>({{1'049'999'999, "1B"}});
}

TEST(NumberExtensions, ThirtyTwoBitOverloadsStopAtBillions) {
  ExpectLabels<uint32_t>({{4'000'000'000u, "4B"}});
  ExpectLabels<float>({{2e9f, "2B"}});
}

TEST(NumberExtensions, UnsignedLongKeepsTheDecimalAndSaysAForQuadrillions) {
  ExpectLabels<uint64_t>({
      {0u, "0"},
      {999u, "999"},
      {1000u, "1.0K"},
      {1500u, "1.5K"},
      {999'999u, "1000.0K"},
      {1'000'000u, "1.0M"},
      {1'000'000'000u, "1.0B"},
      {static_cast<uint64_t>(kE12), "1.0T"},
      {2 * static_cast<uint64_t>(kE15), "2.0A"},
      {static_cast<uint64_t>(kE18), "1.0S"},
      {std::numeric_limits<uint64_t>::max(), "18.4S"},
  });
}

// Significant digits are applied before decimals. At 15 digits 1.15 reads as an exact half and
// gives 1.2; at 17 it reads 1.1499999999999999 and gives 1.1. A result of zero has no minus sign,
// as -0.04 shows.
TEST(NumberExtensionsFormat, FixedDecimalsRoundOnSignificantDigits) {
  struct Row {
    double value;
    int digits;
    int decimals;
    const char* expected;
  };
  for (const Row& r : std::initializer_list<Row>{
           {0.0, 15, 1, "0.0"},
           {0.05, 15, 1, "0.1"},
           {0.04, 15, 1, "0.0"},
           {-0.04, 15, 1, "0.0"},
           {-0.05, 15, 1, "-0.1"},
           {0.004, 7, 0, "0"},
           {9.96, 15, 1, "10.0"},
           {999.999, 15, 1, "1000.0"},
           {1.15, 15, 1, "1.2"},
           {1.15, 17, 1, "1.1"},  // with every digit the binary value shows, it lies below the half
           {123.456, 15, 2, "123.46"},
           {-2.5, 15, 0, "-3"},
           {1e20, 7, 0, "100000000000000000000"},
       }) {
    EXPECT_EQ(detail::FormatFixed(r.value, r.digits, r.decimals), r.expected)
        << r.value << " to " << r.digits << " digits, " << r.decimals << " decimals";
  }
}

TEST(NumberExtensionsFormat, TrimDropsOnlyAZeroDecimal) {
  struct Row {
    const char* text;
    const char* expected;
  };
  // Zeros of the whole part must survive, so 100.0 becomes 100 and not 1. The comma rows cover
  // text with a decimal comma.
  for (const Row& r : std::initializer_list<Row>{
           {"1.0", "1"},
           {"1.5", "1.5"},
           {"10.0", "10"},
           {"100.0", "100"},
           {"1000.0", "1000"},
           {"1,0", "1"},
           {"10,0", "10"},
           {"2,5", "2,5"},
       }) {
    // The helper trims in place, so it needs a string of its own.
    std::string text = r.text;
    detail::TrimZeroDecimal(text);
    EXPECT_EQ(text, r.expected) << "from " << r.text;
  }
}
