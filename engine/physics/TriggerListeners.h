#pragma once
// Who hears a collider's trigger pairs: the hooks (Enter, Stay, Exit) that some component on its object,
// or on its rigid body's object, may do something in. A hook counts until it is known to do nothing: a
// component whose class leaves it empty notes so the first time it is called, and then every component of
// that class is known to, in this world. Pairs that nobody on either side hears are not searched at all,
// which is what keeps the piles of track objects that dropped off the end cheap: their triggers and solids
// touch each other by the hundred, and none of them listens.
//
// Answers are cached per collider and stay valid while no component that may hear was added or destroyed
// anywhere, nothing new was learned and the collider kept its body (BulletBodies drops the answer of a
// collider it attaches or detaches). Internal to engine/physics.
#include "engine/core/Component.h"
#include "engine/physics/WorldRecords.h"

#include <cstdint>
#include <typeindex>
#include <unordered_map>

namespace engine::detail {

inline constexpr uint8_t kHearsEnter = static_cast<uint8_t>(Component::Hook::TriggerEnter);
inline constexpr uint8_t kHearsStay = static_cast<uint8_t>(Component::Hook::TriggerStay);
inline constexpr uint8_t kHearsExit = static_cast<uint8_t>(Component::Hook::TriggerExit);
inline constexpr uint8_t kHearsAny = kHearsEnter | kHearsStay | kHearsExit;

class TriggerListeners {
 public:
  // The physics' own components (bodies and colliders) are known to hear nothing from the start.
  TriggerListeners();
  // Once per trigger search: drops every cached answer if a component list changed or something was learned.
  void BeginSearch();
  // The hooks of kHearsAny that may be heard about e's pairs. Asked of every trigger at every search, so
  // the cached answer is read inline.
  uint8_t Hears(ColliderEntry& e) { return e.hearsEpoch == epoch_ ? e.hears : Recompute(e); }
  // Whether some component on e's side may hear `hook` (a kHears bit) right now, while callbacks run: the
  // cached answer while e's objects keep their component lists (what was learned since only narrows it),
  // else worked out again, since a callback may have added a listener.
  bool MayHearNow(ColliderEntry& e, uint8_t hook);
  // After `hook` ran on `c`: if it did nothing, no component of c's class does.
  void Learn(const Component& c, Component::Hook hook);
  // Moves on whenever the answers may have changed.
  uint64_t epoch() const { return epoch_; }

 private:
  uint8_t Recompute(ColliderEntry& e);
  uint8_t Compute(const SceneObject& own, const SceneObject* bodyObject) const;

  std::unordered_map<std::type_index, uint8_t> emptyByClass_;
  uint64_t learned_ = 0;      // counts what was learned
  uint64_t seenLearned_ = 0;  // as of the last BeginSearch
  uint64_t seenHearers_ = 0;
  uint64_t epoch_ = 1;
};

}  // namespace engine::detail
