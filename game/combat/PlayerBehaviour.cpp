/*
 * Turns a tap into damage on the enemy under the pointer, scaled by the attack stat at that
 * moment. Start reads the equipped cards only to log them.
 */
#include "game/combat/PlayerBehaviour.h"

#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"
#include "engine/render/Camera.h"
#include "game/cards/CardsHandler.h"
#include "game/combat/EnemyBehaviour.h"
#include "game/combat/GameLayers.h"
#include "game/stats/StatsHandler.h"

float PlayerBehaviour::StrikeDamage() const {
  // The stat value is a factor read anew for each strike: a base damage of 2 with a value of 1.5
  // gives 3.
  Korvel::Stats::StatsHandler* stats = Korvel::Stats::StatsHandler::GetInstance();
  // Without a stat registry there is no attack bonus to apply.
  return baseDamage * (stats ? stats->GetStatValue(Korvel::Stats::StatTypes::Attack) : 1.f);
}

void PlayerBehaviour::Start() {
  Korvel::Cards::CardsHandler* cards = Korvel::Cards::CardsHandler::GetInstance();
  if (!cards) return;
  for (const Korvel::Cards::CardRef& card : cards->GetEquippedCards()) {
    if (!card) continue;
    engine::Log::Info("{}", card->Name());
    engine::Log::Info("{}", card->Damage());
  }
}

void PlayerBehaviour::Update() {
  if (!engine::Input::GetMouseButtonDown(0) || !cam) return;
  const engine::Ray ray = cam->ScreenPointToRay(engine::Input::mousePosition());
  engine::RaycastHit hit;
  if (!engine::Physics::Raycast(ray, kReach, engine::LayerMask::GetMask(kEnemyLayerName), hit)) return;
  if (!hit.collider) return;
  // The enemy is looked up on the collider's own object; a hit on an object without one does
  // nothing.
  if (auto* enemy = hit.collider->gameObject().GetComponent<EnemyBehaviour>()) enemy->TakeDamage(StrikeDamage());
}
