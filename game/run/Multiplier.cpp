#include "game/run/Multiplier.h"

#include "engine/physics/Rigidbody.h"
#include "engine/render/ParticleSystem.h"
#include "engine/ui/Text.h"
#include "game/flow/GameManager.h"
#include "game/run/YearManager.h"

#include <fmt/format.h>
#include <string>

using namespace engine;

namespace {

void SetActive(const Ref<SceneObject>& object, bool value) {
  if (SceneObject* o = object.get()) o->SetActive(value);
}

void SetText(const Ref<Text>& label, std::string text) {
  if (Text* t = label.get()) t->text = std::move(text);
}

// The kind's odds out of 100 draws: 40 punch rate, 40 years, 20 gold.
constexpr int32_t kPunchRateBelow = 40;
constexpr int32_t kYearBelow = 80;

}  // namespace

float Multiplier::KnockBackDistance(int32_t years) {
  // Knock-back grows with the era; the era drops the fraction toward zero, so -99..99 years is era 0.
  const int32_t era = years / 100;
  return static_cast<float>(era) / 2.5f + 1.f;
}

float Multiplier::KnockBackDistance() { return KnockBackDistance(YearManager::GetYear()); }

void Multiplier::Start() {
  motion_.SetUp();
  if (!isSetManuel) DrawKindAndValue();
  ShowCaption();
  SetText(plusText, fmt::format("+{}", plusValue));
  CheckDoor();
}

void Multiplier::DrawKindAndValue() {
  // Draw order matters for seeded runs: the kind, then the value, then the step.
  const int32_t r = Random::Range(0, 100);
  if (r < kYearBelow) {
    Doorstate = r < kPunchRateBelow ? DoorState::PunchRate : DoorState::Year;
    textValue = Random::Range(-20, 20);
    plusValue = Random::Range(1, 5);
  } else {
    Doorstate = DoorState::Gold;
    textValue = Random::Range(10, 50);
    plusValue = Random::Range(3, 10);
  }
}

void Multiplier::ShowCaption() {
  switch (Doorstate) {
    case DoorState::Gold: SetActive(GoldText, true); break;
    case DoorState::Year: SetActive(yearText, true); break;
    case DoorState::PunchRate: SetActive(punchRateText, true); break;
  }
}

void Multiplier::Update() { motion_.Step(transform(), TrackObjectMotion::kSlideSpeed); }

void Multiplier::CheckDoor() {
  const bool negative = textValue < 0;
  SetActive(greenDoor, !negative);
  SetActive(redDoor, negative);
  SetText(doorText, fmt::format("{:+}", textValue));
}

void Multiplier::PunchDoor() {
  if (ParticleSystem* ring = ringParticle.get()) ring->Play();
  TrackObjectMotion::KnockBack(transform(), KnockBackDistance());
  textValue += plusValue;
  CheckDoor();
}

void Multiplier::BuffEnter() {
  if (!motion_.EnterBuff(transform())) return;
  // A gate flies with its own body; the others carry theirs on child 0.
  if (Rigidbody* body = GetComponent<Rigidbody>()) body->SetKinematic(true);
}

void Multiplier::PlayerEnter() {
  isBuffPlayer = false;
  // The effect must outlive the gate.
  if (ParticleSystem* particle = buffParticle.get()) particle->transform().SetParent(nullptr, true);
  if (GameManager* gm = GameManager::instance.get()) {
    if (ParticleSystem* buff = (textValue < 0 ? gm->redBuff : gm->greenBuff).get()) buff->Play();
  }
  TrackObjectMotion::Remove(gameObject());
}
