#include "game/flow/BootLoader.h"

#include "game/economy/SaveLoadManager.h"

void BootLoader::Start() {
  int saved = SaveLoadManager::GetLastPlayedLevel();
  // A saved index outside the level scenes (an edited or damaged save) must not strand the player.
  if (saved < 1 || saved > levelCountOfGame) {
    engine::Log::Warning("The saved level scene {} is not one of 1..{}; opening scene 1", saved, levelCountOfGame);
    saved = 1;
    SaveLoadManager::SetLastPlayedLevel(saved);
  }
  engine::SceneManager::LoadScene(saved);
}
