#include "game/flow/CardScreen.h"

#include "game/economy/SaveLoadManager.h"

namespace {
// The physics step at time scale 1, as on the level screen.
constexpr float kFixedStepSeconds = 0.02f;
}  // namespace

void CardScreen::Open(int levelCountOfGame) { engine::SceneManager::LoadScene(BuildIndex(levelCountOfGame)); }

void CardScreen::CloseCards() {
  int saved = SaveLoadManager::GetLastPlayedLevel();
  if (saved < 1 || saved > levelCountOfGame) saved = 1;
  returningTo_ = saved;
  engine::SceneManager::LoadScene(saved);
}

bool CardScreen::TakeReturn(int buildIndex) {
  const bool returning = returningTo_ != 0 && returningTo_ == buildIndex;
  returningTo_ = 0;
  return returning;
}

void CardScreen::Awake() {
  // A fast-forwarded or paused run must not speed up or freeze the hold buttons and the fly-outs here.
  engine::Application::SetTargetFrameRate(30);
  engine::Time::SetTimeScale(1);
  engine::Time::SetFixedDeltaTime(kFixedStepSeconds);
}
