#pragma once
// The scene's stat registry and shop: each row pairs a stat of the asset with its StatUI, sells levels for
// `BuyCurrencyType`, and keeps the row's buy control interactable exactly while the next level is for sale
// and affordable (every balance change refreshes every row). Other components read a stat's current
// effect through GetStatValue.
//
// A row continues from the stat's saved level: its `level` and `price` start from the scene's values
// advanced by that many purchases, so a reload never reopens levels the player already bought.
#include "engine/ComponentApi.h"
#include "game/economy/CurrencyTypes.h"
#include "game/flow/MulticastCallback.h"
#include "game/stats/Stat.h"
#include "game/stats/StatsDB.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class CurrenciesHandler;

namespace Korvel::Stats {

class StatUI;

class StatsHandler : public engine::Component {
 public:
  // One purchase row.
  class StatUnit {
   public:
    int32_t id = 0;
    StatTypes statType = StatTypes::Attack;
    Stat* stat = nullptr;  // the asset's record of `statType`
    int32_t level = 0;     // levels this row has sold, counting those saved before the scene loaded
    std::string prefix;
    std::string suffix;
    float UITextMultiplier = 1;
    float offset = 0;  // added to the shown effects, and the price step
    bool isUsingUnitText = false;
    engine::Ref<StatUI> statUI;
    float price = 0;

    StatUnit() = default;
    StatUnit(Stat& shown, engine::Ref<StatUI> ui);

    void Init();
    void Buy();
    void UpdatePurchaseUI();
    void UpdateUI();
    void SetText(const Stat& shown);
    bool CanBuy() const;
    StatTypes StatType() const { return statType; }
    float GetEffect() const;
    operator Stat*() const { return stat; }  // NOLINT: a row stands for its stat

   private:
    std::string EffectText(float effect) const;
  };

  static inline engine::Ref<StatsHandler> Instance;

  std::vector<StatUnit> stats;
  std::shared_ptr<StatsDB> statsDB;
  MulticastCallback<void()> OnStatChanged;
  CurrencyTypes BuyCurrencyType = CurrencyTypes::Coins;

  // The registered handler, else the scene's first one, active or not (which then becomes registered).
  static StatsHandler* GetInstance();

  Stat* GetStat(StatTypes statType) const;
  // The stat's current effect; 0 for a type the asset lacks.
  float GetStatValue(StatTypes statType) const;
  void UpgradeStat(int32_t i);
  void UpdateStats() { OnStatChanged.Invoke(); }
  void UpdatePurchaseUI();

  void Awake() override;
  void Start() override;
  void OnDestroy() override;

 private:
  engine::Ref<CurrenciesHandler> currencies_;  // whose change list holds our refresh
};

}  // namespace Korvel::Stats
