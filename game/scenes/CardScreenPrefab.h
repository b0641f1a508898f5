#pragma once
// The card screen's scene: its camera, the coin and diamond balances, the stat rows, the training enemy
// and the player's strike, the card library, and the info panel over everything. Controls by name:
//   CloseCards        back to the level screen, the run not started
//   BuyStatAttack, BuyStatDefence, BuyStatIncome   hold-to-buy stat levels
//   TrainingEnemy     the enemy (a scene object with a collider on the "Enemy" layer): tap it to strike
//   CloseInfoPanel    closes the info panel
// The card library adds its own (see CardLibraryPrefab.h).
namespace engine {
class Scene;
}
struct GameAssets;

void BuildCardScreen(engine::Scene& s, const GameAssets& assets);
