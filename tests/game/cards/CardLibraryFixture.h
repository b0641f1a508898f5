#pragma once
// A scene with a currency handler (coins), a canvas and the card library built on it from a small
// catalogue of our own, for driving the collection, the views, the panels and the buying as a player would.
#include "engine/store/Prefs.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasScaler.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UIEventSystem.h"
#include "game/cards/CardPanel.h"
#include "game/cards/CardsHandler.h"
#include "game/economy/CurrenciesHandler.h"
#include "game/scenes/CardLibraryPrefab.h"
#include "game/scenes/GameAssets.h"
#include "game/ui/InfoPanel.h"
#include "engine/ui/Text.h"
#include "support/TestWorld.h"

#include <gtest/gtest.h>

#include <fmt/format.h>
#include <memory>
#include <string>
#include <vector>

namespace cards_testing {

using Korvel::Cards::Card;
using Korvel::Cards::CardDB;
using Korvel::Cards::CardRarity;
using Korvel::Cards::CardRef;
using Korvel::Cards::CardStatType;

// A catalogue of `count` cards named "C<k>", the rarities spread commonest first, each with damage 1, 2, 3 by
// level, empty effect and duration 2.5.
inline std::shared_ptr<CardDB> Catalogue(int count, const std::string& name = "Test") {
  auto db = std::make_shared<CardDB>();
  db->_name = name;
  for (int k = 0; k < count; ++k) {
    const auto rarity = static_cast<CardRarity>(k * Korvel::Cards::kCardRarityCount / count);
    auto card = std::make_shared<Card>(fmt::format("C{}", k), fmt::format("card {}", k), rarity,
                                       CardStatType::damage | CardStatType::duration, std::vector<float>{1, 2, 3},
                                       std::vector<float>{4}, std::vector<float>{}, 2.5f, 7.f,
                                       Korvel::Cards::CardIcon{"★", engine::Color::White(), engine::Color::Black()});
    card->SetID(k);
    db->cards.emplace_back(std::move(card));
  }
  return db;
}

struct Library {
  testing_support::TestWorld tw;
  GameAssets assets;
  engine::Ref<Korvel::Cards::CardsHandler> handler;
  engine::Ref<CurrenciesHandler> currencies;
  engine::Ref<Korvel::Helpers::InfoPanel> info;

  explicit Library(int cardCount = 10) {
    Korvel::Cards::CardsHandler::IsEquipping = false;  // a static flag: no test inherits another's
    assets.cards.catalogue = Catalogue(cardCount);
    assets.cards.slotUnlockStages = {1, 3, 6, 10};
    assets.cards.buyPrice1 = 100;
    assets.cards.buyPrice2 = 400;
    assets.cards.buyAmount1 = 5;
    assets.cards.buyAmount2 = 20;
  }

  // Builds the scene; the collection starts on the next frame, which Open runs.
  void Open(int64_t coins = 0) {
    engine::Prefs::SetString("Currency_Coins", std::to_string(coins));
    tw.LoadScene([this](engine::Scene& s) {
      CurrenciesHandler& h = s.CreateObject("CurrenciesHandler").AddComponent<CurrenciesHandler>();
      CurrenciesHandler::Currency c;
      c.name = "Coins";
      c.type = CurrencyTypes::Coins;
      h.currencies.push_back(std::move(c));
      currencies = &h;
      engine::SceneObject& canvas = s.CreateObject("Canvas");
      engine::RectTransform::Ensure(canvas);
      canvas.AddComponent<engine::Canvas>();
      engine::CanvasScaler& scaler = canvas.AddComponent<engine::CanvasScaler>();
      scaler.SetReferenceResolution({3000, 1440});
      scaler.SetMatchWidthOrHeight(0);
      handler = &BuildCardLibrary(s, canvas.transform(), assets);
      // The screen's info panel, which the buying shows when the bought-card level rises.
      Korvel::Helpers::InfoPanel& panel = s.CreateObject("InfoPanel").AddComponent<Korvel::Helpers::InfoPanel>();
      panel.infos = {{"", ""}, {"Card level up", "Rarer cards now"}};
      engine::SceneObject& shown = s.CreateObject("InfoPanelFrame");
      shown.SetActive(false);
      panel.panel = &shown;
      panel.labelText = &s.CreateObject("InfoLabel").AddComponent<engine::Text>();
      panel.levelFromText = &s.CreateObject("InfoFrom").AddComponent<engine::Text>();
      panel.levelToText = &s.CreateObject("InfoTo").AddComponent<engine::Text>();
      info = &panel;
    });
    tw.Frame();
  }

  Korvel::Cards::CardsHandler& h() { return *handler; }
  Korvel::Cards::CardPanel& panel() { return *Korvel::Cards::CardPanel::GetInstance(); }
  CardRef card(int id) { return handler->GetCard(id); }
  std::string Saved(const std::string& suffix) { return engine::Prefs::GetString("Test" + suffix, "<none>"); }

  // Taps the centre of the named control, as a finger would (whatever is on top there takes it).
  void Press(const std::string& name) {
    auto centre = engine::UIEventSystem::ScreenCenterOf(name);
    ASSERT_TRUE(centre.has_value()) << "no active UI object named " << name;
    tw.Tap(centre->x, centre->y);
    tw.Seconds(0.2);  // a closing panel is gone after 0.1 s
  }
  bool Shown(const std::string& name) { return tw.scene().Find(name) != nullptr; }
};

}  // namespace cards_testing
