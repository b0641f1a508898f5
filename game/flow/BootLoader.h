#pragma once
// The boot scene's one job: open the level scene the player was last on.
#include "engine/ComponentApi.h"

class BootLoader : public engine::Component {
 public:
  int levelCountOfGame = 1;  // designer data: the build index of the last level scene
  void Start() override;
};
