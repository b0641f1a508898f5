#include "game/arm/GroundController.h"

#include "game/flow/GameManager.h"

using namespace engine;

namespace {
void SetMainOffset(const MaterialRef& material, float y) {
  if (material) material->SetTextureOffset(Material::kMainTex, Vector2(0, y));
}
}  // namespace

void GroundController::Start() {
  instance = this;
  for (const MaterialRef* m : {&arrowMaterialBuff, &arrowMaterialBuff1, &arrowMaterialBuff2, &arrowMaterialBuff3,
                               &arrowMaterial})
    SetMainOffset(*m, offsetX);
  offsetSpeed = 4;
}

void GroundController::Update() {
  GameManager* gm = GameManager::instance.get();
  if (!gm || gm->gamestate != GameManager::GameState::InGame) return;
  // A zero divisor would throw the offsets to infinity and the arrows off the track for good.
  if (offsetSpeed == 0) return;
  offsetX -= Time::deltaTime() / offsetSpeed;
  ApplyOffsets();
}

void GroundController::ApplyOffsets() {
  SetMainOffset(arrowMaterial, offsetX);
  SetMainOffset(arrowMaterialBuff, offsetX);
  // The side strips lie turned round on the track, so they scroll the other way to stream the same way.
  SetMainOffset(arrowMaterialBuff1, -offsetX);
  SetMainOffset(arrowMaterialBuff2, -offsetX);
  SetMainOffset(arrowMaterialBuff3, offsetX);
}
