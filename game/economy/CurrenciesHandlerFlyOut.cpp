// CurrenciesHandler, its fly-out effects: pieces of a won amount that fly into the balance label and
// credit their share when they land.
#include "engine/ComponentApi.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/Camera.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "game/economy/CurrenciesHandler.h"
#include "game/helpers/CanvasExtensions.h"
#include "game/helpers/VectorExtensions.h"

#include <algorithm>
#include <cstdint>
#include <limits>

using engine::Ref;
using engine::Routine;
using engine::Vector3;
using Korvel::Helpers::CanvasExtensions;

namespace {

// Where a point of the canvas itself (a UI element's world position) sits in canvas coordinates. Through the
// canvas camera when there is one; the level screen is an overlay canvas without a camera, and there a UI
// element's world position is already its screen pixel, so the screen gives the viewport point directly.
Vector3 UIPointToCanvas(Vector3 uiWorldPos, const engine::Canvas& canvas, const engine::Camera* canvasCam) {
  if (canvasCam) return CanvasExtensions::WorldToCanvasPoint(uiWorldPos, canvas, canvasCam);
  const float width = static_cast<float>(engine::Screen::width());
  const float height = static_cast<float>(engine::Screen::height());
  if (width <= 0 || height <= 0) return Vector3(0);
  return CanvasExtensions::ViewPortToCanvasPoint({uiWorldPos.x / width, uiWorldPos.y / height, 0}, canvas);
}

}  // namespace

Vector3 CurrenciesHandler::TargetCanvasPoint(const Currency& curr) const {
  if (!canvas) return Vector3(0);
  return UIPointToCanvas(curr.GetTargetPos(), *canvas, canvasCam.get());
}

void CurrenciesHandler::Spawn2DCurrency(int64_t amount, CurrencyTypes type, Vector3 pos, bool isUI, bool isFake) {
  Currency* curr = Find(type);
  if (!curr) return;
  const int64_t count = std::clamp(amount, kMin2DIcons, kMax2DIcons);
  const int64_t share = amount / count;
  const Vector3 targetPos = TargetCanvasPoint(*curr);
  Vector3 startPos(0);
  if (canvas)
    startPos = isUI ? UIPointToCanvas(pos, *canvas, canvasCam.get())
                    : CanvasExtensions::WorldToCanvasPoint(pos, *canvas, cam.get());
  int64_t remaining = amount;
  for (int64_t i = 0; i < count; ++i) {
    StartCoroutine(CurrencyMovement(type, targetPos, isFake ? 0 : share, nullptr, startPos));
    // Shrinks with isFake too, so the last icon is the same either way.
    remaining -= share;
  }
  // The remainder of the division rides on one more icon, so the icons credit exactly `amount`.
  StartCoroutine(CurrencyMovement(type, targetPos, isFake ? 0 : remaining, nullptr, startPos));
}

void CurrenciesHandler::Spawn3DCurrency(int64_t amount, CurrencyTypes type, Vector3 worldPos, bool isFake) {
  if (amount < 1) return;
  // One piece per unit; an amount past the 32-bit range throws the most pieces there are, and the shares
  // still add up to no more than the amount.
  const int32_t count = static_cast<int32_t>(std::min<int64_t>(amount, std::numeric_limits<int32_t>::max()));
  const int64_t share = amount / count;
  for (int32_t i = 0; i < count; ++i) {
    Currency* curr = Find(type);
    if (!curr) return;
    const Vector3 targetPos = TargetCanvasPoint(*curr);
    engine::Rigidbody* piece = curr->Get3DObj();
    if (!piece) {
      // A currency without a 3D template still pays: its icon flies from where the piece would have been.
      const Vector3 start = canvas ? CanvasExtensions::WorldToCanvasPoint(worldPos, *canvas, cam.get()) : Vector3(0);
      StartCoroutine(CurrencyMovement(type, targetPos, isFake ? 0 : share, nullptr, start));
      continue;
    }
    piece->gameObject().SetActive(true);
    piece->transform().SetPosition(worldPos);
    piece->SetVelocity(Vector3(0));
    piece->SetAngularVelocity(Vector3(0));
    piece->AddForce(Korvel::Helpers::VectorExtensions::GetRandomBetween(min3DCurrencyExplosionForce,
                                                                        max3DCurrencyExplosionForce));
    piece->AddTorque(engine::Random::insideUnitSphere() * kTorqueScale);
    StartCoroutine(CurrencyMovement(type, targetPos, isFake ? 0 : share, &piece->transform(), std::nullopt));
  }
}

Routine CurrenciesHandler::CurrencyMovement(CurrencyTypes curr, Vector3 targetPos, int64_t amount,
                                            Ref<engine::Transform> curr3D, std::optional<Vector3> startPos) {
  Ref<CurrenciesHandler> self = this;
  bool is3D = curr3D != nullptr;
  // Where the thrown piece was last seen, should it go while it flies.
  Vector3 lastSeen = is3D ? curr3D->position() : Vector3(0);

  if (is3D) {
    // The piece flies under physics for a moment before it turns into an icon (real time throughout: the
    // effect plays at full speed in a paused or slowed game).
    const float realSeconds = engine::Random::Range(0.25f, 0.75f) + 0.85f;
    co_await engine::WaitForSecondsRealtime(realSeconds);
    if (!self) co_return;  // the scene went: nothing is credited
    is3D = curr3D != nullptr;
    if (is3D) {
      lastSeen = curr3D->position();
      curr3D->gameObject().SetActive(false);
    }
  }

  const Currency* currency = self->Find(curr);
  Ref<engine::Image> icon = self->icons.GetAvailableObject();
  if (icon && currency) {
    icon->sprite = currency->icon;
    icon->gameObject().SetActive(true);
    engine::Transform* layer = self->floatingIcon ? self->floatingIcon->transform().parent() : nullptr;
    icon->transform().SetParent(layer, false);
    icon->transform().SetLocalScale(currency->iconScale);
    if (startPos) {
      icon->transform().SetLocalPosition(*startPos);
    } else if (self->canvas) {
      icon->transform().SetLocalPosition(CanvasExtensions::WorldToCanvasPoint(lastSeen, *self->canvas, self->cam.get()));
    }

    // A thrown piece turns into its icon where it lay and flies straight on; a flat one bursts out first.
    if (startPos) {
      // The burst: out toward a random point around the layer's origin, overshooting with the curve.
      const Vector3 localPos = icon->transform().localPosition();
      const engine::Vector2 circle = engine::Random::insideUnitCircle() * kBurstRadius;
      const Vector3 target(circle.x, circle.y, 0);
      float t = 0;
      while (t < 1) {
        t += kBurstRate * engine::Time::unscaledDeltaTime();
        if (icon) icon->transform().SetLocalPosition(localPos + (target - localPos) * self->outBack.Evaluate(t));
        co_await engine::NextFrame();
        if (!self) co_return;
      }
      const float pauseSeconds = engine::Random::Range(0.1f, 0.45f);
      co_await engine::WaitForSecondsRealtime(pauseSeconds);
      if (!self) co_return;
    }

    // The flight to the label, speeding up as it goes.
    if (icon) {
      const Vector3 localPos = icon->transform().localPosition();
      float t = 0;
      while (t < 1) {
        t += kFlightRate * engine::Time::unscaledDeltaTime();
        if (icon) icon->transform().SetLocalPosition(localPos + (targetPos - localPos) * self->inSine.Evaluate(t));
        co_await engine::NextFrame();
        if (!self) co_return;
      }
    }
    if (icon) icon->gameObject().SetActive(false);
  }
  self->UpdateCurrency(amount, curr, false, false);
}
