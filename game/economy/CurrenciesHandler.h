#pragma once
// The scene's registry of currencies. Every change of a balance goes through UpdateCurrency, which updates
// the currency's label, raises its change notifications and saves the balance under "Currency_<type name>".
// Balances are loaded when the handler is created and live in memory for the life of the scene.
//
// A scene holds one handler: a newer one destroys the older handler component and takes over `Instance`.
// Lookups by type take the first configured currency of that type; asking about a type that has no entry
// changes nothing, reads a balance of 0 and raises no notification.
#include "engine/anim/AnimationCurve.h"
#include "engine/ComponentApi.h"
#include "engine/physics/Rigidbody.h"
#include "engine/ui/Image.h"
#include "game/economy/CurrencyTypes.h"
#include "game/flow/MulticastCallback.h"
#include "game/helpers/Pool.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace engine {
class Animator;
class Camera;
class Canvas;
class Text;
}  // namespace engine

class CurrenciesHandler : public engine::Component {
 public:
  // Seconds a flying icon and a thrown 3D object stay out before their pools may hand them out again.
  static constexpr float kIconBusySeconds = 1.5f;
  static constexpr float k3DObjectBusySeconds = 3.0f;
  // The animator trigger a change that asks for animation sets.
  static constexpr std::string_view kPopTrigger = "pop";

  // One configured currency: its balance, its label and the objects of its fly-out.
  class Currency {
   public:
    std::string name;  // display name; never part of a save key

   private:
    int64_t amount_ = 0;

   public:
    engine::Vector3 iconScale{1, 1, 1};
    CurrencyTypes type = CurrencyTypes::Coins;
    MulticastCallback<void()> OnChanged;
    engine::Ref<engine::Text> amountText;  // optional
    engine::Ref<engine::Animator> anim;
    std::string icon;  // sprite id
    engine::PrefabRef objectTemplate;  // needs a Rigidbody; only currencies thrown as 3D objects set it
    engine::Ref<engine::Transform> iconTarget;
    Korvel::Helpers::Pool<engine::Rigidbody> spawnedObjs;

    int64_t amount() const { return amount_; }
    const std::string& Icon() const { return icon; }
    // The world position of `iconTarget` (the origin when it is not set).
    engine::Vector3 GetTargetPos() const;

    // Loads the balance and creates the 3D object pool.
    void Init();
    // Adds `amount` (negative for a purchase), refreshes the label, raises OnChanged, sets the "pop" trigger
    // with `playAnim` and saves unless `fromStart`.
    void Update(int64_t amount, bool playAnim, bool fromStart);
    void Save();
    engine::Rigidbody* Get3DObj();

   private:
    void Load();
  };

  static inline engine::Ref<CurrenciesHandler> Instance;

  std::vector<Currency> currencies;
  engine::Ref<engine::Image> floatingIcon;  // template of the flying icon; its parent is the layer they fly in
  engine::Ref<engine::Camera> cam;
  engine::Ref<engine::Camera> canvasCam;
  engine::Ref<engine::Canvas> canvas;
  engine::AnimationCurve outBack;
  engine::AnimationCurve inSine;
  engine::Vector3 min3DCurrencyExplosionForce{-150, 150, -150};
  engine::Vector3 max3DCurrencyExplosionForce{150, 450, 150};
  Korvel::Helpers::Pool<engine::Image> icons;
  MulticastCallback<void()> OnCurrencyChanged;

  // The registered handler, else the active scene's (which then becomes registered); null when there is none.
  static CurrenciesHandler* GetInstance();

  void UpdateCurrency(int64_t amount, CurrencyTypes type, bool fromStart, bool playAnim);
  void AddCurrencyOnChangedAction(CurrencyTypes type, std::function<void()> act);
  int64_t GetAmount(CurrencyTypes type) const;
  // The balance, as a 32-bit float, is at least `amount`.
  bool CanBuy(float amount, CurrencyTypes type) const;
  std::string GetCurrencyIcon(CurrencyTypes type) const;
  std::string GetCurrencyName(CurrencyTypes type) const;

  // Fly-out effects: pieces that carry shares of `amount` and credit them through UpdateCurrency when they
  // reach the currency's icon target; with `isFake` they carry nothing. They run on real time, so they play
  // at full speed in a paused or slowed game, and a piece still flying when the handler goes credits nothing.
  //
  // Flat icons burst out of the world point `pos` (seen through the canvas camera when `isUI`, else through
  // the world camera) and fly to the label: `amount` clamped to 5..20 icons of amount / count each, plus one
  // icon with what remains.
  void Spawn2DCurrency(int64_t amount, CurrencyTypes type, engine::Vector3 pos, bool isUI, bool isFake);
  // Physical pieces flung out of `worldPos`, one per unit of `amount` (nothing below 1), each turning into an
  // icon after 1.1 to 1.6 seconds and flying to the label with a share of 1.
  void Spawn3DCurrency(int64_t amount, CurrencyTypes type, engine::Vector3 worldPos, bool isFake);

  // Shape of the flights, in real seconds per unit of progress.
  static constexpr float kBurstRate = 3.f;        // progress per second of a 2D icon's burst
  static constexpr float kFlightRate = 2.f;       // progress per second of the flight to the label
  static constexpr float kBurstRadius = 500.f;    // canvas units around the icon layer's origin
  static constexpr float kTorqueScale = 200.f;    // torque given to a thrown piece, times a unit-sphere point
  static constexpr int64_t kMin2DIcons = 5;
  static constexpr int64_t kMax2DIcons = 20;

  void Awake() override;

 private:
  // One flying piece, run on this handler. The currency is named by its type and looked up after every
  // wait, so a piece never holds a record across frames. `curr3D` is the thrown piece of a 3D fly-out
  // (empty for a 2D one, which starts at `startPos` in canvas coordinates).
  engine::Routine CurrencyMovement(CurrencyTypes curr, engine::Vector3 targetPos, int64_t amount,
                                   engine::Ref<engine::Transform> curr3D, std::optional<engine::Vector3> startPos);
  // Where the currency's icon target sits on the canvas.
  engine::Vector3 TargetCanvasPoint(const Currency& curr) const;

  Currency* Find(CurrencyTypes type);
  const Currency* Find(CurrencyTypes type) const;
};
