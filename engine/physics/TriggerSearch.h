#pragma once
// Finds the touching trigger pairs of a step, at the poses the step starts from (it runs right after the
// simulation's collision detection, when Bullet's broadphase holds every solid's box at those poses).
//
// The cost follows what changed, not what exists:
// - only pairs that someone hears on at least one side are looked for (TriggerListeners): the listeners
//   search, the rest are only searched for;
// - a pair whose two sides stand exactly where they stood at the last search keeps its answer: it is
//   neither looked for nor tested again, and nothing that rests (a pile of dropped track objects, a fallen
//   body, a zone) is walked for it;
// - a trigger nobody hears is placed only when its reach (from its centre, however turned) comes near a
//   listener's box: the track ahead, what rests away from the listeners and what fell off the track's end
//   cost a glance each, and the pairs they cannot be in are neither searched nor stored;
// - a listener meets the other triggers by their boxes and the solids through Bullet's broadphase.
// Whether a pair touches is decided by exact tests of the shapes. Internal to engine/physics.
#include "engine/physics/BulletBodies.h"
#include "engine/physics/TriggerListeners.h"
#include "engine/physics/TriggerPair.h"

#include <vector>

namespace engine::detail {

class TriggerSearch {
 public:
  struct Bounds {
    Vector3 lo;
    Vector3 hi;
  };

  TriggerSearch(Registry& registry, BulletBodies& bodies, TriggerListeners& listeners)
      : reg_(registry), bodies_(bodies), listeners_(listeners) {}

  // The pairs touching now, from those that touched after the last search (sorted, as found() gives them).
  void Find(const std::vector<TriggerPair>& previous);
  // Sorted by the two ids; the same until the next Find (a step that runs no substep keeps the last answer).
  const std::vector<TriggerPair>& found() const { return found_; }
  // Pairs the last search tested exactly.
  size_t testedCount() const { return testedCount_; }
  // Before entries are freed: drops the pairs that name colliders that left.
  void DropDead();

 private:
  friend struct SolidQuery;
  // Places the collider for this search; true when its place differs from the last search's.
  bool Refresh(ColliderEntry& e);
  bool Moved(const ColliderEntry& e) const { return e.movedAt == serial_; }
  void Test(ColliderEntry& a, ColliderEntry& b);
  // A listener against the triggers nobody hears: all near it when it moved, else those that moved.
  void Against(ColliderEntry& listener, bool solidListener);
  void SortDeaf();
  Vector3 CentreSpread();
  void RefreshListeningSolids();
  // Lists or unlists one collider among the solids someone hears, by what it is now.
  void Relist(ColliderEntry& e);

  Registry& reg_;
  BulletBodies& bodies_;
  TriggerListeners& listeners_;
  uint64_t serial_ = 0;  // counts searches
  std::vector<ColliderEntry*> listening_;      // triggers someone hears, sorted like `deaf_`
  // The other triggers, sorted by where their boxes begin along `axis_`: the order is kept from search to
  // search, so sorting again is one pass over a list that barely changed (track objects slide together).
  std::vector<ColliderEntry*> deaf_;
  std::vector<ColliderEntry*> newlyDeaf_;
  std::vector<ColliderEntry*> unheard_;  // every trigger nobody hears, near a listener or not
  std::vector<Bounds> listenerBoxes_;    // the boxes of the listening triggers and solids
  // Their boxes in that order, packed for the scans: all of them, and those that moved since the last search.
  struct Box {
    Vector3 lo;
    Vector3 hi;
    ColliderEntry* entry;
  };
  std::vector<Box> deafBoxes_;
  std::vector<Box> movedDeafBoxes_;
  int axis_ = -1;
  float deafMaxLength_ = 0;  // the longest of their boxes along the axis
  std::vector<float> centres_;
  std::vector<ColliderEntry*> solids_;         // solids someone hears, in registration order
  uint64_t solidsAttachSerial_ = ~uint64_t{0};
  uint64_t solidsEpoch_ = 0;
  uint64_t droppedChanges_ = 0;  // noted attachment changes of colliders that left, dropped before their entries went
  std::vector<TriggerPair> tested_;  // touching pairs decided by a test in this search
  std::vector<TriggerPair> found_;
  std::vector<TriggerPair> next_;  // the next answer while it is put together; the last one's storage after
  size_t testedCount_ = 0;
};

}  // namespace engine::detail
