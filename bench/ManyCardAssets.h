#pragma once
// A copy of the assets whose card catalogue holds `count` cards: the shipped ones again and again, each
// with the ID of its place. The card screen's benchmarks open the screen with 100 cards this way.
#include <cstddef>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <system_error>

namespace bench_support {

inline bool MakeManyCardAssets(const std::filesystem::path& from, const std::filesystem::path& to, int count) {
  std::error_code ec;
  std::filesystem::remove_all(to, ec);
  std::filesystem::copy(from, to, std::filesystem::copy_options::recursive, ec);
  if (ec) return false;
  nlohmann::ordered_json cards =
      nlohmann::ordered_json::parse(std::ifstream(from / "data" / "cards.json"), nullptr, false);
  if (cards.is_discarded() || !cards.contains("cards") || cards["cards"].empty()) return false;
  const nlohmann::ordered_json shipped = cards["cards"];
  nlohmann::ordered_json many = nlohmann::ordered_json::array();
  // Kept in rarity order, commonest first, as the catalogue requires.
  const size_t per = (static_cast<size_t>(count) + shipped.size() - 1) / shipped.size();
  for (const auto& card : shipped)
    for (size_t k = 0; k < per && many.size() < static_cast<size_t>(count); ++k) {
      nlohmann::ordered_json copy = card;
      copy["_id"] = static_cast<int>(many.size());
      many.push_back(copy);
    }
  cards["cards"] = many;
  std::ofstream(to / "data" / "cards.json") << cards.dump(1);
  return true;
}

}  // namespace bench_support
