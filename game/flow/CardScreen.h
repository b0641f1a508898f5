#pragma once
// The card screen is a scene of its own, registered right after the level scenes: its build index is never
// a saved "lastPlayedLevel" and is not counted in levelCountOfGame. It runs at normal speed whatever the
// run left behind, and CloseCards goes back to the saved level's screen, where the run has not started.
#include "engine/ComponentApi.h"

class CardScreen : public engine::Component {
 public:
  int levelCountOfGame = 0;

  static int BuildIndex(int levelCountOfGame) { return levelCountOfGame + 1; }
  // Loads the card screen at the end of this frame.
  static void Open(int levelCountOfGame);
  // Loads the saved level's scene (the first level's when the saved one is not a level scene).
  void CloseCards();
  // True once, for the level scene CloseCards loaded: its level screen opens on a level whose start was
  // reported when the player first came to it, and a look at the cards is not a new start of that level.
  static bool TakeReturn(int buildIndex);

  void Awake() override;

 private:
  static inline int returningTo_ = 0;  // a build index; 0 is no return under way
};
