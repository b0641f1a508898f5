/*
 * Resets the run state on waking, then makes this manager reachable through the static instance
 * and, while enabled, through the event hub's getGameManager slot.
 */
#include "game/flow/GameManager.h"

#include "game/arm/PlayerAttackBehaviour.h"
#include "game/flow/EventManager.h"

void GameManager::Awake() {
  instance = this;
  // Whatever the scene stored, a level starts in Start with the default finish-zone tuning.
  gamestate = GameState::Start;
  chestAddForce = 3.f;
  cubeSpeed = 1.5f;
}

void GameManager::OnEnable() {
  EventManager::getGameManager.Add(this, [this] { return GetGameManager(); });
}

// Removes by the same key OnEnable added with; the callback captures a raw this, so it must not
// outlast the component.
void GameManager::OnDisable() { EventManager::getGameManager.Remove(this); }

void GameManager::SpeedUp() { cubeSpeed = 0.f; }

GameManager* GameManager::GetGameManager() { return GetComponent<GameManager>(); }

void GameManager::Update() {
#ifdef FISTLINE_DEV_KEYS
  if (engine::Input::GetKeyDown(engine::KeyCode::P) && A && target)
    StartCoroutine(A->SetTargetEnum(target->transform().position()));
#endif
}
