#pragma once
// Registers the game's scenes by build index: 0 is the boot scene, 1..levelCountOfGame the level scenes
// built from assets/levels/levelK.json, then the card screen (CardScreen::BuildIndex). Every asset is read
// and validated here, before the first frame, so a bad file stops the program at once (AssetError names the
// file, the field and what was expected).
#include <filesystem>
#include <memory>

namespace engine {
class SceneRegistry;
}
struct GameAssets;
class SpriteCatalog;

// Returns the assets the scenes are built from. `sprites`: the catalogue the renderer draws, which every
// sprite name in the data files and the built screens is checked against.
std::shared_ptr<const GameAssets> RegisterGameScenes(engine::SceneRegistry& scenes, const std::filesystem::path& assetsDir,
                                                     const SpriteCatalog& sprites);
