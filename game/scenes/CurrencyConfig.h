#pragma once
// The configured currencies and the fly-out's push, from assets/data/currencies.json.
#include "engine/math/Math.h"
#include "game/economy/CurrencyTypes.h"

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

class AssetNode;
// "Coins", "Gem", "Diamond" or "Cubes"; anything else fails naming the field.
CurrencyTypes ParseCurrencyType(const AssetNode& node);

struct CurrencyConfig {
  // The physical piece a currency throws in its 3D fly-out.
  struct Object3D {
    std::string mesh = "Box";  // "Box", "Sphere" or "Cylinder"
    engine::Vector3 size{0.3f, 0.3f, 0.3f};
    engine::Color color = engine::Color::White();
    float mass = 1;
  };
  struct Entry {
    CurrencyTypes type = CurrencyTypes::Coins;
    std::string name;  // shown to the player
    std::string icon;  // sprite id
    engine::Vector3 iconScale{1, 1, 1};
    bool counter = false;  // whether the level screen shows its balance
    std::optional<Object3D> object3D;
  };

  std::vector<Entry> currencies;
  engine::Vector3 min3DCurrencyExplosionForce{-150, 150, -150};
  engine::Vector3 max3DCurrencyExplosionForce{150, 450, 150};

  // Throws AssetError naming the file and field.
  static CurrencyConfig Load(const std::filesystem::path& file);
  static CurrencyConfig Read(const AssetNode& root);  // the file already parsed
};
