#pragma once
// A fixed-length array as a plain record, so designer data can hold arrays of arrays (one row of needed card
// counts per rarity). It is never written to the save file; in asset JSON it reads and writes as
// {"array":[...]}.
#include <nlohmann/json.hpp>

#include <cassert>
#include <cstdint>
#include <stdexcept>
#include <string>
#include <type_traits>
#include <vector>

#include "game/helpers/JsonElements.h"

namespace Korvel::Helpers {

namespace detail {

// The runtime's name of the element type, for the array's text form.
template <class T>
constexpr const char* ArrayElementName() {
  if constexpr (std::is_same_v<T, int32_t>) return "Int32";
  else if constexpr (std::is_same_v<T, int64_t>) return "Int64";
  else if constexpr (std::is_same_v<T, float>) return "Single";
  else if constexpr (std::is_same_v<T, double>) return "Double";
  else if constexpr (std::is_same_v<T, std::string>) return "String";
  else return "Object";
}

}  // namespace detail

template <class T>
class SerializedArray {
  static_assert(!std::is_same_v<T, bool>, "std::vector<bool> has no element references; use uint8_t elements");

 public:
  SerializedArray() = default;
  // `length` default elements.
  explicit SerializedArray(int length) {
    assert(length >= 0 && "SerializedArray length must not be negative");
    array.resize(length > 0 ? static_cast<size_t>(length) : 0);
  }

  std::vector<T> array;

  int Length() const { return static_cast<int>(array.size()); }
  T& operator[](int index) {
    assert(index >= 0 && index < Length() && "SerializedArray index out of range");
    return array.at(static_cast<size_t>(index));
  }
  const T& operator[](int index) const {
    assert(index >= 0 && index < Length() && "SerializedArray index out of range");
    return array.at(static_cast<size_t>(index));
  }

  // The text form of the array object itself, as the game's logs always showed it ("System.Int32[]"), not of
  // its elements.
  std::string ToString() const { return std::string("System.") + detail::ArrayElementName<T>() + "[]"; }

  operator std::vector<T>&() { return array; }
  operator const std::vector<T>&() const { return array; }

  template <class Json>
  friend void to_json(Json& j, const SerializedArray& value) {
    Json elements = Json::array();
    for (const T& item : value.array) elements.push_back(item);
    j = Json::object();
    j["array"] = std::move(elements);
  }

  template <class Json>
  friend void from_json(const Json& j, SerializedArray& value) {
    if (!j.is_object() || j.size() != 1 || !j.contains("array") || !j["array"].is_array())
      throw std::invalid_argument("expected {\"array\":[...]} and nothing else");
    std::vector<T> items;
    for (const Json& element : j["array"]) items.push_back(JsonToElement<T>(element));
    value.array = std::move(items);
  }
};

}  // namespace Korvel::Helpers
