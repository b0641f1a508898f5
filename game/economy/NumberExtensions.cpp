#include "game/economy/NumberExtensions.h"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <limits>

namespace Korvel::Helpers {

namespace {

// Labels have always been rounded on the decimal digits a number prints with (7 significant digits for a
// float, 15 for a double), half away from zero. So 1150 / 1000 shows "1.2K" although the nearest binary
// value of 1.15 lies just below the half.
constexpr int kFloatDigits = 7;
constexpr int kDoubleDigits = 15;

constexpr uint64_t kThresholds[] = {1'000ull, 1'000'000ull, 1'000'000'000ull, 1'000'000'000'000ull,
                                    1'000'000'000'000'000ull, 1'000'000'000'000'000'000ull};
constexpr char kSignedLetters[] = {'K', 'M', 'B', 'T', 'Q', 'S'};
// The unsigned 64-bit labels have always said "A" for 10^15.
constexpr char kUnsignedLetters[] = {'K', 'M', 'B', 'T', 'A', 'S'};
constexpr int kShortTiers = 3;  // K, M, B for the 32-bit overloads
constexpr int kLongTiers = 6;

}  // namespace

namespace detail {

std::string FormatFixed(double value, int significantDigits, int decimals) {
  // A double has no more than 17 meaningful digits, and the buffer below holds that many.
  significantDigits = std::clamp(significantDigits, 1, 17);
  decimals = std::max(decimals, 0);
  char buf[64];
  std::snprintf(buf, sizeof buf, "%.*e", significantDigits - 1, std::fabs(value));
  std::string digits;
  const char* p = buf;
  for (; *p != '\0' && *p != 'e'; ++p) {
    if (*p >= '0' && *p <= '9') digits += *p;
  }
  const int exponent = (*p == 'e') ? std::atoi(p + 1) : 0;
  int pointPos = exponent + 1;  // digits before the decimal point; may be zero or negative
  const int keep = pointPos + decimals;
  if (keep < 0) {
    digits.clear();
  } else if (keep < static_cast<int>(digits.size())) {
    const bool roundUp = digits[static_cast<size_t>(keep)] >= '5';
    digits.resize(static_cast<size_t>(keep));
    if (roundUp) {
      int i = keep - 1;
      for (; i >= 0 && digits[static_cast<size_t>(i)] == '9'; --i) digits[static_cast<size_t>(i)] = '0';
      if (i >= 0) {
        ++digits[static_cast<size_t>(i)];
      } else {
        digits.insert(digits.begin(), '1');
        ++pointPos;
      }
    }
  }
  auto digitAt = [&](int index) {
    return (index >= 0 && index < static_cast<int>(digits.size())) ? digits[static_cast<size_t>(index)] : '0';
  };
  std::string text;
  if (pointPos <= 0) {
    text += '0';
  } else {
    for (int i = 0; i < pointPos; ++i) text += digitAt(i);
  }
  if (decimals > 0) {
    text += '.';
    for (int i = 0; i < decimals; ++i) text += digitAt(pointPos + i);
  }
  // A value that rounds to zero shows "0", never "-0".
  if (value < 0 && text.find_first_of("123456789") != std::string::npos) text.insert(text.begin(), '-');
  return text;
}

// "1.0" -> "1", "10.0" -> "10", "1.5" stays. Only ever called on text that has a decimal separator, which
// stops the zeros from eating into the whole part. The ',' covers a decimal-comma number format.
void TrimZeroDecimal(std::string& text) {
  while (!text.empty() && text.back() == '0') text.pop_back();
  while (!text.empty() && text.back() == '.') text.pop_back();
  while (!text.empty() && text.back() == ',') text.pop_back();
}

}  // namespace detail

namespace {

using detail::FormatFixed;

// Index of the highest tier `reached` says yes to, or -1 below the first.
template <typename Reached>
int PickTier(int tierCount, Reached reached) {
  for (int i = tierCount - 1; i >= 0; --i) {
    if (reached(kThresholds[i])) return i;
  }
  return -1;
}

std::string WithLetter(std::string scaled, char letter, bool trim) {
  if (trim) detail::TrimZeroDecimal(scaled);
  scaled += letter;
  return scaled;
}

int32_t WholePartSaturated(float o) {
  if (std::isnan(o)) return 0;
  if (o >= 2147483648.0f) return std::numeric_limits<int32_t>::max();
  if (o <= -2147483648.0f) return std::numeric_limits<int32_t>::min();
  return static_cast<int32_t>(o);
}

}  // namespace

std::string NumberExtensions::ToUnitString(float o) {
  const int tier = PickTier(kShortTiers, [o](uint64_t t) { return o >= static_cast<float>(t); });
  if (tier < 0) {
    if (std::isnan(o)) return "0";
    if (std::isinf(o)) return fmt::to_string(std::numeric_limits<int32_t>::min());
    return FormatFixed(o, kFloatDigits, 0);
  }
  const float scaled = static_cast<float>(WholePartSaturated(o)) / static_cast<float>(kThresholds[tier]);
  return WithLetter(FormatFixed(scaled, kFloatDigits, 1), kSignedLetters[tier], true);
}

std::string NumberExtensions::ToUnitString(int32_t o) {
  const int tier = PickTier(kShortTiers, [o](uint64_t t) { return static_cast<int64_t>(o) >= static_cast<int64_t>(t); });
  if (tier < 0) return fmt::to_string(o);
  const float scaled = static_cast<float>(o) / static_cast<float>(kThresholds[tier]);
  return WithLetter(FormatFixed(scaled, kFloatDigits, 1), kSignedLetters[tier], true);
}

std::string NumberExtensions::ToUnitString(uint32_t o) {
  const int tier = PickTier(kShortTiers, [o](uint64_t t) { return static_cast<uint64_t>(o) >= t; });
  if (tier < 0) return fmt::to_string(o);
  const double scaled = static_cast<double>(o) / static_cast<double>(kThresholds[tier]);
  return WithLetter(FormatFixed(scaled, kDoubleDigits, 1), kSignedLetters[tier], true);
}

std::string NumberExtensions::ToUnitString(int64_t o) {
  const int tier = PickTier(kLongTiers, [o](uint64_t t) { return o >= static_cast<int64_t>(t); });
  if (tier < 0) return fmt::to_string(o);
  const double scaled = static_cast<double>(o) / static_cast<double>(kThresholds[tier]);
  return WithLetter(FormatFixed(scaled, kDoubleDigits, 1), kSignedLetters[tier], true);
}

std::string NumberExtensions::ToUnitString(uint64_t o) {
  const int tier = PickTier(kLongTiers, [o](uint64_t t) { return o >= t; });
  if (tier < 0) return fmt::to_string(o);
  const double scaled = static_cast<double>(o) / static_cast<double>(kThresholds[tier]);
  return WithLetter(FormatFixed(scaled, kDoubleDigits, 1), kUnsignedLetters[tier], false);
}

}  // namespace Korvel::Helpers
