/*
 * Works out, as a bit mask per collider, which trigger hooks the components on its object and its
 * body's object may react to. BeginSearch has to run before a search asks for answers: it moves
 * the epoch on, and entries stamped with an older epoch then go through Recompute, which walks the
 * components again only if something they depend on differs. While callbacks run, MayHearNow
 * answers without writing to the entry, and Learn adds to the per-class table that later walks
 * read.
 */
#include "engine/physics/TriggerListeners.h"

#include "engine/core/SceneObject.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/SphereCollider.h"

namespace engine::detail {

TriggerListeners::TriggerListeners() {
  // Keyed by exact dynamic type, so a class derived from one of these is not covered and still
  // counts as a possible hearer.
  for (const std::type_info* own : {&typeid(Rigidbody), &typeid(BoxCollider), &typeid(SphereCollider),
                                    &typeid(CapsuleCollider)})
    emptyByClass_[std::type_index(*own)] = kHearsAny;
}

void TriggerListeners::BeginSearch() {
  // Only components that may hear change an answer (a collider that changes body drops its own answer).
  const uint64_t hearers = SceneObject::triggerHearersVersion();
  if (hearers == seenHearers_ && learned_ == seenLearned_) return;
  seenHearers_ = hearers;
  seenLearned_ = learned_;
  ++epoch_;
}

uint8_t TriggerListeners::Compute(const SceneObject& own, const SceneObject* bodyObject) const {
  uint8_t hears = 0;
  for (const SceneObject* target : {&own, bodyObject}) {
    if (!target) continue;
    const auto& components = target->components();
    // The first component is the transform, which hears nothing.
    for (size_t i = 1; i < components.size(); ++i) {
      const Component& c = *components[i];
      uint8_t empty = 0;
      for (uint8_t bit : {kHearsEnter, kHearsStay, kHearsExit})
        if (c.KnownEmpty(static_cast<Component::Hook>(bit))) empty |= bit;
      // The class table is looked up only when the component's own notes leave a hook open. With
      // Stay and Exit known empty, just Enter is added to the mask.
      if ((empty & kHearsAny) != kHearsAny && !emptyByClass_.empty())
        if (auto it = emptyByClass_.find(std::type_index(typeid(c))); it != emptyByClass_.end()) empty |= it->second;
      hears |= static_cast<uint8_t>(kHearsAny & ~empty);
      if (hears == kHearsAny) return hears;
    }
  }
  return hears;
}

uint8_t TriggerListeners::Recompute(ColliderEntry& e) {
  const SceneObject& own = e.collider->gameObject();
  const SceneObject* bodyObject = e.body ? &e.body->rb->gameObject() : nullptr;
  // A body on the collider's own object becomes null, so that its components are not walked twice.
  if (bodyObject == &own) bodyObject = nullptr;
  // Most epochs move for a change elsewhere: this collider's answer holds while its objects' lists do.
  const bool same = e.hearsLearned == learned_ && e.hearsOwnVersion == own.componentsVersion() &&
                    e.hearsBodyObject == bodyObject &&
                    (!bodyObject || e.hearsBodyVersion == bodyObject->componentsVersion());
  if (!same) {
    e.hears = Compute(own, bodyObject);
    e.hearsLearned = learned_;
    e.hearsOwnVersion = own.componentsVersion();
    e.hearsBodyObject = bodyObject;
    e.hearsBodyVersion = bodyObject ? bodyObject->componentsVersion() : 0;
  }
  // Stamped even when the old answer was kept, so Hears reads it inline until the epoch moves
  // again.
  e.hearsEpoch = epoch_;
  return e.hears;
}

bool TriggerListeners::MayHearNow(ColliderEntry& e, uint8_t hook) {
  const SceneObject& own = e.collider->gameObject();
  const SceneObject* bodyObject = e.body ? &e.body->rb->gameObject() : nullptr;
  if (bodyObject == &own) bodyObject = nullptr;
  // An older learned count is accepted here: the answer can only be too wide, which costs a walk
  // in Deliver but loses no callback. All ones never counts as cached.
  const bool cached = e.hearsLearned != ~uint64_t{0} && e.hearsOwnVersion == own.componentsVersion() &&
                      e.hearsBodyObject == bodyObject &&
                      (!bodyObject || e.hearsBodyVersion == bodyObject->componentsVersion());
  return ((cached ? e.hears : Compute(own, bodyObject)) & hook) != 0;
}

void TriggerListeners::Learn(const Component& c, Component::Hook hook) {
  if (!c.KnownEmpty(hook)) return;
  uint8_t& empty = emptyByClass_[std::type_index(typeid(c))];
  const auto bit = static_cast<uint8_t>(hook);
  // Returning before the count moves matters: each increment makes every cached answer be worked
  // out again. A class can cause at most three, one per hook.
  if (empty & bit) return;
  empty |= bit;
  ++learned_;
}

}  // namespace engine::detail
