#pragma once
// Registers the game's scenes by build index: 0 is the boot scene, 1..levelCountOfGame the level scenes
// built from assets/levels/levelK.json, then the card screen (CardScreen::BuildIndex). Every asset is read
// and validated here, before the first frame, so a bad file stops the program at once (AssetError names the
// file, the field and what was expected).
#include <filesystem>

namespace engine {
class SceneRegistry;
}


void RegisterGameScenes(engine::SceneRegistry& scenes, const std::filesystem::path& assetsDir);
