#pragma once
// Turns its object to face the same way as the main camera every frame (labels that must stay readable).
#include "engine/ComponentApi.h"

class LookCamera : public engine::Component {
 public:
  engine::Ref<engine::SceneObject> mainCamera;  // the object tagged "MainCamera" when this starts

  void Start() override;
  void Update() override;
};
