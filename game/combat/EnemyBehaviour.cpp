/*
 * Turns strikes into lost hit points and, at zero or below, into one payout and a refill.
 */
#include "game/combat/EnemyBehaviour.h"

#include "game/economy/CurrenciesHandler.h"
#include "game/economy/NumberExtensions.h"

void EnemyBehaviour::TakeDamage(float damage) {
  engine::Log::Info("{}", Korvel::Helpers::NumberExtensions::ToUnitString(damage));
  hp -= damage;
  if (hp <= 0) Die();
}

void EnemyBehaviour::Die() {
  // Overkill is dropped: 10 hit points struck for 25 reach -15, then return to 10.
  hp = maxHp;
  if (CurrenciesHandler* currencies = CurrenciesHandler::GetInstance())
    currencies->Spawn3DCurrency(kReward, CurrencyTypes::Diamond, transform().position() + engine::Vector3(0, 1, 0),
                                false);
}
