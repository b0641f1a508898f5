#pragma once
// Writing a saved element's JSON text straight into a string, for the lists saved on every change (the card
// collection writes a hundred records at a time). Building nlohmann values and dumping them costs an
// allocation per member; this writes the very same bytes with none. A type joins by declaring, next to it,
//   void AppendJsonText(std::string& out, const T& value)
// that writes exactly what its to_json would dump (members in declared order, no whitespace). Integers are
// built in. Floating-point numbers and strings are not (their dumped forms have rules of their own): lists of
// them keep going through nlohmann.
#include <charconv>
#include <concepts>
#include <string>
#include <type_traits>

namespace Korvel::Helpers {

// An integer the way nlohmann dumps it: a plain decimal, with a minus sign when negative.
template <class Int>
  requires(std::is_integral_v<Int> && !std::is_same_v<Int, bool> && !std::is_same_v<Int, char> &&
           !std::is_same_v<Int, wchar_t> && !std::is_same_v<Int, char8_t> && !std::is_same_v<Int, char16_t> &&
           !std::is_same_v<Int, char32_t>)
void AppendJsonText(std::string& out, Int value) {
  char digits[24];
  const std::to_chars_result end = std::to_chars(digits, digits + sizeof digits, value);
  out.append(digits, end.ptr);
}

template <class T>
concept WritesJsonText = requires(std::string& out, const T& value) { AppendJsonText(out, value); };

}  // namespace Korvel::Helpers
