#pragma once
// Writing a saved element's JSON text straight into a string, for the lists saved on every change (the card
// collection writes a hundred records at a time). Building nlohmann values and dumping them costs an
// allocation per member; this writes the very same bytes with none. A type joins by declaring, next to it,
//   char* WriteJsonText(char* at, const T& value)
// that writes at `at` exactly what its to_json would dump (members in declared order, no whitespace), at most
// kJsonTextRoom characters, and returns the end of what it wrote. Integers are built in. Floating-point numbers
// and strings are not (their dumped forms have rules of their own, and no fixed length): lists of them keep
// going through nlohmann.
#include <algorithm>
#include <charconv>
#include <concepts>
#include <cstddef>
#include <cstring>
#include <limits>
#include <string>
#include <type_traits>

namespace Korvel::Helpers {

// The most characters one element's text may take.
inline constexpr size_t kJsonTextRoom = 64;

// An integer the way nlohmann dumps it: a plain decimal, with a minus sign when negative.
template <class Int>
  requires(std::is_integral_v<Int> && !std::is_same_v<Int, bool> && !std::is_same_v<Int, char> &&
           !std::is_same_v<Int, wchar_t> && !std::is_same_v<Int, char8_t> && !std::is_same_v<Int, char16_t> &&
           !std::is_same_v<Int, char32_t>)
char* WriteJsonText(char* at, Int value) {
  // Every digit and a sign: to_chars never needs more, and a bound it can see keeps its callers' bounds plain.
  constexpr int kRoom = std::numeric_limits<Int>::digits10 + 2;
  static_assert(kRoom <= static_cast<int>(kJsonTextRoom));
  // Most saved numbers (IDs, levels, copies) have one or two digits: those skip the general conversion. A
  // negative number turns into a large unsigned one here and takes the general way.
  const auto plain = static_cast<std::make_unsigned_t<Int>>(value);
  if (plain < 10u) {
    *at = static_cast<char>('0' + plain);
    return at + 1;
  }
  if (plain < 100u) {
    at[0] = static_cast<char>('0' + plain / 10u);
    at[1] = static_cast<char>('0' + plain % 10u);
    return at + 2;
  }
  return std::to_chars(at, at + kRoom, value).ptr;
}

template <class T>
concept WritesJsonText = requires(char* at, const T& value) {
  { WriteJsonText(at, value) } -> std::same_as<char*>;
};

// Writes a saved list's text, {"list":[...]}, element by element into `out`, straight into its characters:
// a buffer kept from one save to the next allocates nothing once it has grown to the list's size.
class JsonListText {
 public:
  explicit JsonListText(std::string& out) : out_(out) {
    // The room the buffer already has becomes its length, to write into; Close() cuts it to the text.
    out_.resize(std::max(out_.capacity(), kMinimumRoom));
    Put("{\"list\":[");
  }

  template <WritesJsonText T>
  void Add(const T& element) {
    if (out_.size() - length_ < kJsonTextRoom + 1) Grow();
    char* at = out_.data() + length_;
    if (length_ != kOpening) *at++ = ',';
    length_ = static_cast<size_t>(WriteJsonText(at, element) - out_.data());
  }
  // Ends the text; nothing may be added after.
  const std::string& Close() {
    Put("]}");
    out_.resize(length_);
    return out_;
  }

 private:
  static constexpr size_t kOpening = 9;  // {"list":[
  static constexpr size_t kMinimumRoom = 256;

  template <size_t N>
  void Put(const char (&literal)[N]) {
    if (out_.size() - length_ < N) Grow();
    std::memcpy(out_.data() + length_, literal, N - 1);
    length_ += N - 1;
  }
  void Grow() { out_.resize(2 * out_.size() + kJsonTextRoom); }

  std::string& out_;
  size_t length_ = 0;
};

}  // namespace Korvel::Helpers
