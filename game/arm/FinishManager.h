#pragma once
// Holds the level's finish cubes; each cube takes itself off the list when it pays out.
#include "engine/ComponentApi.h"

#include <vector>

class FinishManager : public engine::Component {
 public:
  static inline engine::Ref<FinishManager> instance;  // the live one, set when it starts

  std::vector<engine::Ref<engine::SceneObject>> FinishCubes;

  void Start() override;
};
