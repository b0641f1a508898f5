/*
 * Spoils the shipped currencies.json one field at a time and expects CurrencyConfig::Load to
 * refuse each result, naming the field's full path and what was expected there.
 */
#include "game/scenes/CurrencyConfig.h"

#include "ShippedFileEdits.h"

namespace {

using nlohmann::json;

// The second "Coins" is a valid type on its own and fails only because an earlier entry already
// took it, so the later entry is blamed. Sizes are judged as a set, so a single 0 names the whole
// size field, while a text among the force numbers names its index, [2]. Unknown members are
// refused at the top level and inside object3D alike.
TEST(CurrencyConfig, ABadFileIsRefusedNamingTheFileAndTheField) {
  testing_support::ExpectEachEditRefused(
      "currencies.json",
      {
          {"/currencies", std::nullopt, "currencies", "a value (it is missing)"},
          {"/currencies", json::object(), "currencies", "an array"},
          {"/currencies/1/type", "Gold", "currencies[1].type", "one of \"Coins\", \"Gem\", \"Diamond\", \"Cubes\""},
          {"/currencies/1/type", "Coins", "currencies[1].type", "a currency type not configured before"},
          {"/currencies/0/name", 5, "currencies[0].name", "a text"},
          {"/currencies/0/icon", "", "currencies[0].icon", "a sprite id"},
          {"/currencies/0/iconScale", json::parse("[1, 1]"), "currencies[0].iconScale", "an array of 3 numbers"},
          {"/currencies/0/counter", 1, "currencies[0].counter", "true or false"},
          {"/currencies/0/object3D/mesh", "Cone", "currencies[0].object3D.mesh", "one of \"Box\", \"Sphere\""},
          {"/currencies/0/object3D/size", json::parse("[0.3, 0, 0.3]"), "currencies[0].object3D.size",
           "three sizes above 0"},
          {"/currencies/0/object3D/mass", 0, "currencies[0].object3D.mass", "a number from 0.001 to 1000"},
          {"/currencies/0/object3D/spin", 1, "currencies[0].object3D.spin", "no such field here"},
          {"/min3DCurrencyExplosionForce", json::parse("[1, 2, \"3\"]"), "min3DCurrencyExplosionForce[2]", "a number"},
          {"/surprise", 1, "surprise", "no such field here"},
      },
      [](const std::filesystem::path& file) { CurrencyConfig::Load(file); });
}

}  // namespace
