#include "engine/physics/TriggerDispatch.h"

#include "engine/core/SceneObject.h"
#include "engine/physics/Rigidbody.h"

namespace engine::detail {

void TriggerDispatch::Deliver(Event kind, ColliderEntry& self, ColliderEntry& other) {
  if (self.dead || other.dead) return;
  const Component::Hook hook = kind == Event::Enter  ? Component::Hook::TriggerEnter
                               : kind == Event::Stay ? Component::Hook::TriggerStay
                                                     : Component::Hook::TriggerExit;
  // A side where nobody has the hook hears nothing: its components are not even walked (the track object
  // on the far side of each Stay a fist's aim hears, step after step).
  if (!listeners_.MayHearNow(self, static_cast<uint8_t>(hook))) return;
  SceneObject& own = self.collider->gameObject();
  SceneObject* bodyObject = self.body ? &self.body->rb->gameObject() : nullptr;
  SceneObject* const targets[2] = {&own, bodyObject != &own ? bodyObject : nullptr};
  // Taken, so a callback that reaches back into the physics (a nested step) gets a list of its own. Raw
  // pointers are safe for the whole dispatch: a destroyed object's memory lasts until the frame ends.
  std::vector<Component*> receivers = std::move(receivers_);
  for (SceneObject* target : targets) {
    if (!target || !target->IsAlive()) continue;
    receivers.clear();
    const auto& components = target->components();
    for (size_t i = 1; i < components.size(); ++i)
      if (!components[i]->KnownEmpty(hook)) receivers.push_back(components[i].get());
    bool ended = false;
    for (Component* c : receivers) {
      // A callback may have ended the pair (disabled, deactivated or destroyed a side): stop telling it.
      if (self.dead || other.dead) {
        ended = true;
        break;
      }
      if (!c->IsAlive() || !c->isActiveAndEnabled()) continue;
      switch (kind) {
        case Event::Enter: c->OnTriggerEnter(*other.collider); break;
        case Event::Stay: c->OnTriggerStay(*other.collider); break;
        case Event::Exit: c->OnTriggerExit(*other.collider); break;
      }
      listeners_.Learn(*c, hook);
    }
    if (ended) break;
  }
  receivers.clear();
  receivers_ = std::move(receivers);
}

void TriggerDispatch::Dispatch(const std::vector<TriggerPair>& now) {
  std::vector<std::pair<Event, TriggerPair>> pending = std::move(events_);
  pending.clear();
  // One walk of both sorted lists: exits, then enters, then the stays someone may hear, each in pair order.
  enters_.clear();
  stays_.clear();
  size_t i = 0;
  size_t j = 0;
  while (i < overlapping_.size() || j < now.size()) {
    if (j == now.size() || (i < overlapping_.size() && overlapping_[i] < now[j])) {
      if (overlapping_[i].live()) pending.emplace_back(Event::Exit, overlapping_[i]);
      ++i;
    } else if (i == overlapping_.size() || now[j] < overlapping_[i]) {
      enters_.push_back(now[j++]);
    } else {
      const TriggerPair& p = now[j++];
      ++i;
      if ((listeners_.Hears(*p.a) | listeners_.Hears(*p.b)) & kHearsStay) stays_.push_back(p);
    }
  }
  for (const TriggerPair& p : enters_) pending.emplace_back(Event::Enter, p);
  for (const TriggerPair& p : stays_) pending.emplace_back(Event::Stay, p);
  overlapping_ = now;
  ++dispatching_;
  for (const auto& [kind, pair] : pending) {
    Deliver(kind, *pair.a, *pair.b);
    Deliver(kind, *pair.b, *pair.a);
  }
  --dispatching_;
  pending.clear();
  events_ = std::move(pending);
}

void TriggerDispatch::DropDead() {
  std::erase_if(overlapping_, [](const TriggerPair& p) { return !p.live(); });
}

}  // namespace engine::detail
