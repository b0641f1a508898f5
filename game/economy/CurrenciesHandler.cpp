/*
 * Holds the balances in memory and keeps label, listeners and save store in step with them. Awake
 * loads each currency and then sends a change of 0 through UpdateCurrency, so the first display
 * takes the same path as later changes. On that path the currency updates its amount and label,
 * calls its own listeners and saves if asked, and only then are the handler-wide listeners called.
 */
#include "game/economy/CurrenciesHandler.h"

#include "engine/anim/Animator.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "game/economy/NumberExtensions.h"
#include "game/economy/SaveLoadManager.h"

#include <limits>
#include <memory>

using engine::Ref;

namespace {

// Balances never wrap around: a sum past the 64-bit range stops at its end instead of turning into a
// balance of the opposite sign.
int64_t SaturatingAdd(int64_t a, int64_t b) {
  int64_t sum = 0;
  // Two 64-bit values overflow only when both have the same sign, so the sign of b tells which end
  // was passed: the maximum plus 1 stays at the maximum.
  if (!__builtin_add_overflow(a, b, &sum)) return sum;
  return b > 0 ? std::numeric_limits<int64_t>::max() : std::numeric_limits<int64_t>::min();
}

// The engine has no object copy, so the pool's template rebuilds the flying icon from the scene's template
// image: same picture, colour and layout, under the same layer.
engine::PrefabRef IconTemplate(const Ref<engine::Image>& templateImage) {
  if (!templateImage) return nullptr;
  const std::string name = templateImage->gameObject().name();
  // The source image is looked at on each build, not once here, so a copy shows the template as it
  // is then; if it is gone, the copy is a bare image under the captured name.
  return std::make_shared<engine::Prefab>(name, [templateImage, name](engine::Scene& scene, engine::Transform* parent)
                                                    -> engine::SceneObject& {
    const engine::Image* source = templateImage.get();
    engine::Transform* layer = parent;
    // A parent passed by the caller wins; the template's own layer is only the fallback.
    if (!layer && source) layer = source->transform().parent();
    engine::SceneObject& copy = scene.CreateObject(name, layer);
    engine::RectTransform& rect = engine::RectTransform::Ensure(copy);
    engine::Image& image = copy.AddComponent<engine::Image>();
    if (source) {
      const engine::RectTransform& from = engine::RectTransform::Ensure(source->gameObject());
      rect.SetAnchors(from.anchorMin(), from.anchorMax());
      rect.SetPivot(from.pivot());
      rect.SetAnchoredPosition(from.anchoredPosition());
      rect.SetSizeDelta(from.sizeDelta());
      copy.transform().SetLocalScale(source->transform().localScale());
      image.sprite = source->sprite;
      image.color = source->color;
      image.raycastTarget = source->raycastTarget;
      image.type = source->type;
      image.preserveAspect = source->preserveAspect;
    }
    return copy;
  });
}

}  // namespace

engine::Vector3 CurrenciesHandler::Currency::GetTargetPos() const {
  return iconTarget ? iconTarget->position() : engine::Vector3{0, 0, 0};
}

void CurrenciesHandler::Currency::Init() {
  Load();
  spawnedObjs = Korvel::Helpers::Pool<engine::Rigidbody>(objectTemplate, true, k3DObjectBusySeconds);
}

void CurrenciesHandler::Currency::Update(int64_t amount, bool playAnim, bool fromStart) {
  // A cost arrives as a negative amount, 500 with -200 leaving 300. Nothing here stops the balance
  // at zero, so whether it can be paid has to be settled before the call.
  amount_ = SaturatingAdd(amount_, amount);
  if (amountText) amountText->text = Korvel::Helpers::NumberExtensions::ToUnitString(amount_);
  // Listeners already see the new balance and label, but the store is written after them. Save
  // reads the amount afresh, so a change made by a listener is kept too.
  OnChanged.Invoke();
  if (playAnim && anim) anim->SetTrigger(kPopTrigger);
  if (!fromStart) Save();
}

// The type's text is the key for both saving and loading, so changing that text would leave
// existing balances unread.
void CurrenciesHandler::Currency::Save() { SaveLoadManager::SetCurrency(ToString(type), amount_); }

void CurrenciesHandler::Currency::Load() { amount_ = SaveLoadManager::GetCurrency(ToString(type)); }

engine::Rigidbody* CurrenciesHandler::Currency::Get3DObj() { return spawnedObjs.GetAvailableObject(); }

CurrenciesHandler* CurrenciesHandler::GetInstance() {
  if (CurrenciesHandler* live = Instance.get()) return live;
  // Without a running engine there is no active scene to search.
  if (!engine::Engine::TryCurrent()) return nullptr;
  CurrenciesHandler* found = engine::SceneManager::GetActiveScene().FindObjectOfType<CurrenciesHandler>();
  Instance = found;
  return found;
}

void CurrenciesHandler::Awake() {
  // Only the component goes: its object may carry other things the scene still needs.
  if (CurrenciesHandler* older = Instance.get(); older && older != this) engine::Destroy(*older);
  // Registered before the loop, because the notifications raised there may reach listeners that
  // ask GetInstance for the handler.
  Instance = this;
  for (Currency& currency : currencies) {
    // Must come before the update, which adds 0 to the loaded amount and shows the result.
    currency.Init();
    // Shows the loaded balance and raises the notifications, without writing the store.
    UpdateCurrency(0, currency.type, true, false);
  }
  icons = Korvel::Helpers::Pool<engine::Image>(IconTemplate(floatingIcon), true, kIconBusySeconds);
}

void CurrenciesHandler::UpdateCurrency(int64_t amount, CurrencyTypes type, bool fromStart, bool playAnim) {
  Currency* currency = Find(type);
  if (!currency) return;
  currency->Update(amount, playAnim, fromStart);
  OnCurrencyChanged.Invoke();
}

void CurrenciesHandler::AddCurrencyOnChangedAction(CurrencyTypes type, std::function<void()> act) {
  if (Currency* currency = Find(type)) currency->OnChanged.Add(nullptr, std::move(act));
}

int64_t CurrenciesHandler::GetAmount(CurrencyTypes type) const {
  const Currency* currency = Find(type);
  return currency ? currency->amount() : 0;
}

bool CurrenciesHandler::CanBuy(float amount, CurrencyTypes type) const {
  // A float holds every whole number only up to 16,777,216; above that neighbours round together,
  // so a balance of 16,777,217 compares as 16,777,216.
  return static_cast<float>(GetAmount(type)) >= amount;
}

std::string CurrenciesHandler::GetCurrencyIcon(CurrencyTypes type) const {
  const Currency* currency = Find(type);
  return currency ? currency->Icon() : std::string();
}

std::string CurrenciesHandler::GetCurrencyName(CurrencyTypes type) const {
  const Currency* currency = Find(type);
  return currency ? currency->name : std::string();
}

// The pointer leads into the vector itself, so it must not be kept across anything that adds or
// removes currencies.
CurrenciesHandler::Currency* CurrenciesHandler::Find(CurrencyTypes type) {
  for (Currency& currency : currencies)
    if (currency.type == type) return &currency;
  return nullptr;
}

const CurrenciesHandler::Currency* CurrenciesHandler::Find(CurrencyTypes type) const {
  for (const Currency& currency : currencies)
    if (currency.type == type) return &currency;
  return nullptr;
}
