#pragma once
// Strict conversion of one JSON value into a saved element. nlohmann's own get<int>() quietly truncates 1.5
// to 1 and wraps 5000000000, which would turn a damaged save into wrong progress instead of a reported error;
// these conversions throw instead, and the loaders turn the throw into one log line.
#include <nlohmann/json.hpp>

#include <cstdint>
#include <stdexcept>
#include <string>
#include <type_traits>
#include <utility>

namespace Korvel::Helpers {

// The JSON integer `j` as an Int; throws std::invalid_argument when it is not an integer that fits.
template <class Int, class Json>
Int JsonToInteger(const Json& j) {
  static_assert(std::is_integral_v<Int> && !std::is_same_v<Int, bool>);
  if (!j.is_number_integer())
    throw std::invalid_argument(std::string("expected an integer, found ") + j.type_name() + " " + j.dump());
  const bool fits = j.is_number_unsigned() ? std::in_range<Int>(j.template get<uint64_t>())
                                           : std::in_range<Int>(j.template get<int64_t>());
  if (!fits) throw std::invalid_argument("integer " + j.dump() + " is out of range");
  return j.is_number_unsigned() ? static_cast<Int>(j.template get<uint64_t>())
                                : static_cast<Int>(j.template get<int64_t>());
}

// The integer member `name` of the JSON object `j`, for the from_json of saved records.
template <class Int, class Json>
Int JsonMemberToInteger(const Json& j, const char* name) {
  if (!j.is_object()) throw std::invalid_argument(std::string("expected an object, found ") + j.type_name());
  auto it = j.find(name);
  if (it == j.end()) throw std::invalid_argument(std::string("member '") + name + "' is missing");
  return JsonToInteger<Int>(*it);
}

// One element of a saved list or array. Records convert through the from_json their type provides.
template <class T, class Json>
T JsonToElement(const Json& j) {
  if constexpr (std::is_same_v<T, bool>) {
    if (!j.is_boolean()) throw std::invalid_argument(std::string("expected true or false, found ") + j.type_name());
    return j.template get<bool>();
  } else if constexpr (std::is_integral_v<T>) {
    return JsonToInteger<T>(j);
  } else if constexpr (std::is_floating_point_v<T>) {
    if (!j.is_number()) throw std::invalid_argument(std::string("expected a number, found ") + j.type_name());
    return j.template get<T>();
  } else {
    return j.template get<T>();
  }
}

}  // namespace Korvel::Helpers
