/*
 * Maps the current GameManager's state to a string literal, so callers may keep the pointer
 * without copying or freeing it.
 */
#include "GameStateName.h"

#include "game/flow/GameManager.h"

namespace app {

const char* CurrentGameStateName() {
  const GameManager* manager = GameManager::instance.get();
  if (!manager) return "none";
  switch (manager->gamestate) {
    case GameManager::GameState::Start: return "Start";
    case GameManager::GameState::InGame: return "InGame";
    case GameManager::GameState::NextGame: return "NextGame";
    case GameManager::GameState::GameOver: return "GameOver";
  }
  // Reached only by a value outside the enumerators above.
  return "?";
}

}  // namespace app
