#pragma once
// Scrolls the arrow textures of the track so the ground seems to stream toward the character while the
// run is on. The level screen halves the divisor when it reveals the finish zone, doubling the speed.
#include "engine/ComponentApi.h"
#include "engine/render/Material.h"

class GroundController : public engine::Component {
 public:
  static inline engine::Ref<GroundController> instance;  // the live one, set when it starts

  engine::MaterialRef arrowMaterialBuff;
  engine::MaterialRef arrowMaterialBuff1;
  engine::MaterialRef arrowMaterialBuff2;
  engine::MaterialRef arrowMaterialBuff3;
  engine::MaterialRef arrowMaterial;
  float offsetX = 0;      // the current texture offset; the scene gives the start value
  float offsetSpeed = 0;  // the offset moves by 1 / offsetSpeed per second; 4 from the start

  void Start() override;
  void Update() override;

 private:
  void ApplyOffsets();
};
