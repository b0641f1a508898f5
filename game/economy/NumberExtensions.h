#pragma once
// Short label text for amounts: the whole number below one thousand, above that at most one decimal and a
// unit letter ("1.5K", "2.1B"). Balances and card prices use the 64-bit signed overload, stat prices and
// values the float one.
#include <cstdint>
#include <string>

namespace Korvel::Helpers {

class NumberExtensions {
 public:
  NumberExtensions() = delete;

  // Tiers K, M, B. The tier is picked from `o` itself, but the scaled value is built from its whole part,
  // truncated toward zero and saturated to the 32-bit range, so anything from 2147483648 up reads "2.1B".
  // NaN reads "0"; +infinity saturates like any huge value ("2.1B"), -infinity reads "-2147483648".
  static std::string ToUnitString(float o);
  // Tiers K, M, B; the scaled value is computed in float.
  static std::string ToUnitString(int32_t o);
  // Tiers K, M, B; the scaled value is computed in double.
  static std::string ToUnitString(uint32_t o);
  // Tiers K, M, B, T, Q, S; the scaled value is computed in double.
  static std::string ToUnitString(int64_t o);
  // Tiers K, M, B, T, A, S; computed in double, and the decimal is always kept ("1.0K").
  static std::string ToUnitString(uint64_t o);
};

// The formatting steps on their own, for the tests.
namespace detail {
// `value` (finite) with exactly `decimals` digits after a '.', no grouping. Rounds on the value's first
// `significantDigits` decimal digits, half away from zero, and never gives "-0".
std::string FormatFixed(double value, int significantDigits, int decimals);
// Drops a zero decimal: trailing '0's, then a trailing '.', then a trailing ','.
void TrimZeroDecimal(std::string& text);
}  // namespace detail

}  // namespace Korvel::Helpers
