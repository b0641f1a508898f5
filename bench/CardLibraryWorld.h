#pragma once
// The card library alone in a headless world, for the benchmarks: a save file, coins, and the library
// (collection, card list, equip slots, card buying) on a canvas, with a made-up catalogue of `cards` cards.
#include "RawPrefs.h"
#include "engine/ComponentApi.h"
#include "engine/store/KeyValueStore.h"
#include "engine/store/Prefs.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasScaler.h"
#include "engine/ui/RectTransform.h"
#include "game/cards/CardsHandler.h"
#include "game/economy/CurrenciesHandler.h"
#include "game/scenes/CardLibraryPrefab.h"
#include "game/scenes/GameAssets.h"

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace bench {

inline std::shared_ptr<Korvel::Cards::CardDB> Catalogue(int count) {
  auto db = std::make_shared<Korvel::Cards::CardDB>();
  db->_name = "Bench";
  for (int k = 0; k < count; ++k) {
    auto card = std::make_shared<Korvel::Cards::Card>(
        "Card " + std::to_string(k), "a card of the benchmark", static_cast<Korvel::Cards::CardRarity>(k * 5 / count),
        Korvel::Cards::CardStatType::damage, std::vector<float>{1, 2, 3}, std::vector<float>{}, std::vector<float>{}, 1,
        2, Korvel::Cards::CardIcon{"★", engine::Color::White(), engine::Color::Black()});
    card->SetID(k);
    db->cards.emplace_back(std::move(card));
  }
  return db;
}

// A headless world with a save file, coins and the card library on a canvas.
struct LibraryWorld {
  std::filesystem::path file;
  std::unique_ptr<engine::KeyValueStore> store;
  engine::Engine world;
  GameAssets assets;
  engine::Ref<Korvel::Cards::CardsHandler> handler;

  explicit LibraryWorld(int cards) : file(BenchDir("fistline-cards-bench") / "library.db") {
    RemoveStore(file);
    store = std::make_unique<engine::KeyValueStore>(file);
    world.MakeCurrent();
    engine::Prefs::Bind(store.get());
    assets.cards.catalogue = Catalogue(cards);
    world.scenes().Register(1, "Library", [this](engine::Scene& s) { Build(s); });
  }
  ~LibraryWorld() {
    world.scenes().UnloadActive();
    engine::Prefs::Unbind();
    store.reset();
    RemoveStore(file);
  }
  void Build(engine::Scene& s) {
    CurrenciesHandler& h = s.CreateObject("CurrenciesHandler").AddComponent<CurrenciesHandler>();
    CurrenciesHandler::Currency coins;
    coins.type = CurrencyTypes::Coins;
    h.currencies.push_back(std::move(coins));
    engine::SceneObject& canvas = s.CreateObject("Canvas");
    engine::RectTransform::Ensure(canvas);
    canvas.AddComponent<engine::Canvas>();
    canvas.AddComponent<engine::CanvasScaler>().SetReferenceResolution({3000, 1440});
    handler = &BuildCardLibrary(s, canvas.transform(), assets);
  }
  void Open() {
    world.scenes().LoadNow(1);
    world.Frame(1.0 / 30.0);
  }
};

}  // namespace bench
