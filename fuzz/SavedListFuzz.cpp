// The saved-list reader fed with fuzzed save text, for the element kinds the game saves (ints and a record
// of three ints), and the fixed-length array reader. A list that reads back writes the same list again.
#include "game/helpers/SerializedArray.h"
#include "game/helpers/SerializedList.h"
#include "support/SaveUnitRecord.h"

#include <cstdint>
#include <cstdlib>
#include <string>

namespace {

using testing_support::SaveUnit;

template <class T>
void RoundTrip(const std::string& text) {
  using List = Korvel::Helpers::SerializedList<T>;
  std::string error;
  const std::optional<List> loaded = List::FromJsonText(text, error);
  if (!loaded) return;
  const std::optional<List> again = List::FromJsonText(loaded->ToJsonText(), error);
  if (!again || *again->list != *loaded->list) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  RoundTrip<int32_t>(text);
  RoundTrip<SaveUnit>(text);
  const nlohmann::ordered_json json = nlohmann::ordered_json::parse(text, nullptr, false);
  if (!json.is_discarded()) {
    try {
      json.get<Korvel::Helpers::SerializedArray<int32_t>>();
    } catch (const std::invalid_argument&) {
      // refused: not an {"array":[...]} of ints
    }
  }
  return 0;
}
