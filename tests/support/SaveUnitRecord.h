#pragma once
// Stands in for the card's save record in tests of the saved lists: three ints, saved in this order.
#include "game/helpers/JsonElements.h"

#include <cstdint>
#include <nlohmann/json.hpp>

namespace testing_support {

struct SaveUnit {
  int32_t id = 0;
  int32_t count = 0;
  int32_t level = 0;
  friend bool operator==(const SaveUnit&, const SaveUnit&) = default;
};

inline void to_json(nlohmann::ordered_json& j, const SaveUnit& u) {
  j = nlohmann::ordered_json{{"id", u.id}, {"count", u.count}, {"level", u.level}};
}

inline void from_json(const nlohmann::ordered_json& j, SaveUnit& u) {
  using Korvel::Helpers::JsonMemberToInteger;
  u = {JsonMemberToInteger<int32_t>(j, "id"), JsonMemberToInteger<int32_t>(j, "count"),
       JsonMemberToInteger<int32_t>(j, "level")};
}

}  // namespace testing_support
