/*
 * Adds up frame time while the game is in its InGame state and shows it on the slider as a share
 * of `secondsToFinish`.
 */
#include "game/ui/LevelProgressBar.h"

#include "game/flow/GameManager.h"

#include <algorithm>

using namespace engine;

void LevelProgressBar::OnEnable() {
  // Each showing is a new run's bar.
  runSeconds_ = 0;
  Show();
}

void LevelProgressBar::Update() {
  const GameManager* gm = GameManager::instance.get();
  if (!gm || gm->gamestate != GameManager::GameState::InGame) return;
  runSeconds_ += Time::deltaTime();
  Show();
}

void LevelProgressBar::Show() const {
  if (!slider) return;
  // At 15 of 30 seconds the share is 0.5, so a slider from 20 to 100 reads 60. A finish time of
  // zero or less gives a full bar instead of a division by zero.
  const float done = secondsToFinish > 0 ? std::clamp(runSeconds_ / secondsToFinish, 0.f, 1.f) : 1.f;
  slider->SetValue(slider->minValue() + (slider->maxValue() - slider->minValue()) * done);
}
