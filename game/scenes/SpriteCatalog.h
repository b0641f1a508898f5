#pragma once
// The game's pictures, from assets/data/sprites.json: each a size and layers of simple shapes (or a tinted
// copy of an earlier one), checked when the file is read and handed to the renderer as one sheet. The level
// screen and the data files name sprites from here; Has says whether a name will draw.
#include "engine/render/SpriteRecipe.h"

#include <filesystem>
#include <memory>
#include <set>
#include <string>

class AssetNode;

class SpriteCatalog {
 public:
  // Never null once loaded; shared with the renderer, which paints it on a worker.
  std::shared_ptr<const engine::SpriteSheet> sheet = std::make_shared<const engine::SpriteSheet>();

  // A name an image may show: one of the sheet's, one of the renderer's own ("white", "particle"), or ""
  // (a plain rectangle).
  bool Has(const std::string& name) const;

  // Throws AssetError naming the file, the field and what was expected.
  static SpriteCatalog Load(const std::filesystem::path& file);
  static SpriteCatalog LoadFrom(const std::filesystem::path& assetsDir);  // its data/sprites.json
  static SpriteCatalog Read(const AssetNode& root);  // the file already parsed

 private:
  std::set<std::string> names_;
};
