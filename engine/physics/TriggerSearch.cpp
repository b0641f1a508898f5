#include "engine/physics/TriggerSearch.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace engine::detail {

namespace {

PlacedShape PlaceEntry(const ColliderEntry& e, const btTransform& pose) {
  const btMatrix3x3& basis = pose.getBasis();
  glm::mat3 axes;
  for (int i = 0; i < 3; ++i) axes[i] = FromBt(basis.getColumn(i));
  return Place(e.shape, FromBt(pose.getOrigin()), axes, kMinExtent);
}

btTransform PoseOf(ColliderEntry& e) {
  if (e.role == Role::BodyPart) return e.body->body->getWorldTransform() * e.partLocal;
  return PlacedPose(e);
}

Vector3 CentreOf(const ColliderEntry& e) {
  if (e.role == Role::BodyPart) return FromBt(e.body->body->getWorldTransform()(e.partLocal.getOrigin()));
  return PlacedCentre(e);
}

// A box around all the collider's box may be, wherever it is turned: wider than the box's own rounding
// by far, for sizes and places large and small. A size or place that is not finite gives a box that misses
// nothing (the exact path decides).
TriggerSearch::Bounds ReachBox(const ColliderEntry& e) {
  const Vector3 c = CentreOf(e);
  const Vector3 margin = Vector3(Reach(e.shape, kMinExtent) * 1.0001f + 1e-3f) + glm::abs(c) * 1e-4f;
  return {c - margin, c + margin};
}

// False only when the boxes surely miss each other (NaN never misses).
bool MayMeet(const TriggerSearch::Bounds& a, const TriggerSearch::Bounds& b) {
  return !(a.hi.x < b.lo.x || a.hi.y < b.lo.y || a.hi.z < b.lo.z || a.lo.x > b.hi.x || a.lo.y > b.hi.y ||
           a.lo.z > b.hi.z);
}

bool BoxesMeet(const ColliderEntry& a, const ColliderEntry& b) {
  for (int i = 0; i < 3; ++i)
    if (a.boxHi[i] < b.boxLo[i] || b.boxHi[i] < a.boxLo[i]) return false;
  return true;
}

// Two triggers pair when a rigid body is on one side that the other does not share.
bool TriggersPair(const ColliderEntry& a, const ColliderEntry& b) { return (a.body || b.body) && a.body != b.body; }

// A trigger and a solid: a body part pairs with a trigger of any other body or none; a static collider
// only with a trigger that has a rigid body.
bool TriggerPairsWithSolid(const ColliderEntry& trigger, const ColliderEntry& solid) {
  return solid.body ? trigger.body != solid.body : trigger.body != nullptr;
}

}  // namespace

bool TriggerSearch::Refresh(ColliderEntry& e) {
  if (e.placedAt == serial_) return Moved(e);
  // A place is compared with the last search's only: one not looked at then may have gone and come back.
  const bool seenLast = e.hasPlacedPose && e.placedAt + 1 == serial_;
  e.placedAt = serial_;
  const btTransform pose = PoseOf(e);
  if (!e.hasPlacedPose || !(pose == e.placedPose)) {
    e.placedPose = pose;
    e.hasPlacedPose = true;
    e.placedShape = PlaceEntry(e, pose);
    WorldBounds(e.placedShape, e.boxLo, e.boxHi);
    e.finiteBox = std::isfinite(e.boxLo.x + e.boxLo.y + e.boxLo.z + e.boxHi.x + e.boxHi.y + e.boxHi.z);
    e.movedAt = serial_;
  } else if (!seenLast) {
    e.movedAt = serial_;
  }
  return Moved(e);
}

void TriggerSearch::Test(ColliderEntry& a, ColliderEntry& b) {
  ++testedCount_;
  if (ShapesOverlap(a.placedShape, b.placedShape)) tested_.push_back(TriggerPair::Of(&a, &b));
}

void TriggerSearch::Against(ColliderEntry& listener, bool solidListener) {
  // What stands still was decided before: a listener that did not move looks only at what did.
  const std::vector<Box>& boxes = Moved(listener) ? deafBoxes_ : movedDeafBoxes_;
  const int axis = axis_ < 0 ? 0 : axis_;
  const float from = listener.boxLo[axis] - deafMaxLength_;
  const float to = listener.boxHi[axis];
  auto it = std::lower_bound(boxes.begin(), boxes.end(), from, [axis](const Box& b, float v) { return b.lo[axis] < v; });
  for (; it != boxes.end() && it->lo[axis] <= to; ++it) {
    bool meet = true;
    for (int i = 0; i < 3; ++i) meet &= !(listener.boxHi[i] < it->lo[i] || it->hi[i] < listener.boxLo[i]);
    if (!meet) continue;
    ColliderEntry& other = *it->entry;
    if (solidListener ? TriggerPairsWithSolid(other, listener) : TriggersPair(listener, other)) Test(listener, other);
  }
}

namespace {

// The axis changes only for one that is clearly better: each change costs a full sort, and two close axes
// would otherwise trade places search after search.
constexpr float kAxisSwitchRatio = 2.f;
// How often the axis is chosen again; the boxes' spread changes slowly.
constexpr uint64_t kAxisEvery = 32;

}  // namespace

// The axis along which the middle half of the triggers' centres spreads widest. Not the variance: the objects that
// fall off the track's end spread far along the height and would turn the search onto an axis along which
// the whole track lies side by side.
Vector3 TriggerSearch::CentreSpread() {
  Vector3 spread(0.f);
  for (int axis = 0; axis < 3; ++axis) {
    centres_.clear();
    for (const auto* list : {&deaf_, &listening_})
      for (const ColliderEntry* e : *list) centres_.push_back(e->boxLo[axis] + e->boxHi[axis]);
    const auto quarter = centres_.begin() + static_cast<std::ptrdiff_t>(centres_.size() / 4);
    const auto threeQuarters = centres_.begin() + static_cast<std::ptrdiff_t>(centres_.size() * 3 / 4);
    std::nth_element(centres_.begin(), quarter, centres_.end());
    const float low = *quarter;
    std::nth_element(quarter, threeQuarters, centres_.end());
    spread[axis] = *threeQuarters - low;
  }
  return spread;
}

void TriggerSearch::SortDeaf() {
  // Last search's order first (those still deaf triggers), then the new ones.
  std::erase_if(deaf_, [this](ColliderEntry* e) {
    if (e->deafAt != serial_) return true;
    e->listedAt = serial_;
    return false;
  });
  for (ColliderEntry* e : newlyDeaf_)
    if (e->listedAt != serial_) deaf_.push_back(e);
  bool change = false;
  if ((axis_ < 0 || serial_ % kAxisEvery == 0) && deaf_.size() + listening_.size() > 1) {
    const Vector3 spread = CentreSpread();
    int best = 0;
    for (int i = 1; i < 3; ++i)
      if (spread[i] > spread[best]) best = i;
    change = axis_ < 0 || spread[best] > kAxisSwitchRatio * spread[axis_];
    if (change) axis_ = best;
  }
  const int axis = axis_ < 0 ? 0 : axis_;
  auto before = [axis](const ColliderEntry* a, const ColliderEntry* b) {
    return a->boxLo[axis] != b->boxLo[axis] ? a->boxLo[axis] < b->boxLo[axis] : a->id < b->id;
  };
  if (change) {
    std::sort(deaf_.begin(), deaf_.end(), before);
  } else {
    for (size_t k = 1; k < deaf_.size(); ++k) {
      ColliderEntry* item = deaf_[k];
      size_t m = k;
      for (; m > 0 && before(item, deaf_[m - 1]); --m) deaf_[m] = deaf_[m - 1];
      deaf_[m] = item;
    }
  }
  deafMaxLength_ = 0;
  deafBoxes_.clear();
  movedDeafBoxes_.clear();
  for (ColliderEntry* e : deaf_) {
    deafMaxLength_ = std::max(deafMaxLength_, e->boxHi[axis] - e->boxLo[axis]);
    deafBoxes_.push_back({e->boxLo, e->boxHi, e});
    if (Moved(*e)) movedDeafBoxes_.push_back({e->boxLo, e->boxHi, e});
  }
}

// The solids whose broadphase boxes meet one listening trigger's box: a body's parts, or a static collider.
struct SolidQuery final : btBroadphaseAabbCallback {
  TriggerSearch& search;
  ColliderEntry* trigger = nullptr;
  bool triggerMoved = false;
  explicit SolidQuery(TriggerSearch& s) : search(s) {}

  void Consider(ColliderEntry& solid) {
    if (!TriggerPairsWithSolid(*trigger, solid)) return;
    // Two sides where they stood: the last answer holds.
    if (!search.Refresh(solid) && !triggerMoved) return;
    if (solid.finiteBox && BoxesMeet(*trigger, solid)) search.Test(*trigger, solid);
  }
  bool process(const btBroadphaseProxy* proxy) override {
    const auto* o = static_cast<const btCollisionObject*>(proxy->m_clientObject);
    if (o->getUserIndex() == kTagBody) {
      const auto* b = static_cast<const BodyEntry*>(o->getUserPointer());
      if (b == trigger->body) return true;
      for (ColliderEntry* part : b->parts) Consider(*part);
    } else {
      Consider(*static_cast<ColliderEntry*>(o->getUserPointer()));
    }
    return true;
  }
};

void TriggerSearch::Relist(ColliderEntry& e) {
  const auto at = std::lower_bound(solids_.begin(), solids_.end(), e.id,
                                   [](const ColliderEntry* s, uint64_t id) { return s->id < id; });
  const bool listed = at != solids_.end() && *at == &e;
  const bool solid = !e.dead && (e.role == Role::BodyPart || e.role == Role::Static);
  const bool heard = solid && listeners_.Hears(e);
  if (solid && !heard) e.searchedHears = 0;
  if (heard && !listed) {
    solids_.insert(at, &e);
  } else if (!heard && listed) {
    solids_.erase(at);
  }
}

void TriggerSearch::RefreshListeningSolids() {
  // While nobody's answer changed and every attachment change was noted, only the noted colliders can
  // have joined or left the list: a level that switches a collider off every frame walks one, not all.
  std::vector<ColliderEntry*>& changed = reg_.attachChanged;
  const bool noted = solidsEpoch_ == listeners_.epoch() &&
                     reg_.attachSerial - solidsAttachSerial_ == changed.size() + droppedChanges_;
  solidsAttachSerial_ = reg_.attachSerial;
  solidsEpoch_ = listeners_.epoch();
  droppedChanges_ = 0;
  if (noted) {
    for (ColliderEntry* e : changed) Relist(*e);
    changed.clear();
    return;
  }
  changed.clear();
  solids_.clear();
  for (const auto& c : reg_.colliders) {
    ColliderEntry& e = *c;
    if (e.dead || (e.role != Role::BodyPart && e.role != Role::Static)) continue;
    if (listeners_.Hears(e)) {
      solids_.push_back(&e);
    } else {
      e.searchedHears = 0;
    }
  }
}

void TriggerSearch::Find(const std::vector<TriggerPair>& previous) {
  ++serial_;
  listeners_.BeginSearch();
  tested_.clear();
  testedCount_ = 0;
  listening_.clear();
  newlyDeaf_.clear();
  unheard_.clear();
  for (ColliderEntry* e : reg_.triggers) {
    const uint8_t hears = listeners_.Hears(*e);
    if (!hears) {
      e->searchedHears = 0;
      unheard_.push_back(e);
      continue;
    }
    Refresh(*e);
    if (!e->finiteBox) continue;
    // Newly heard: its pairs with what stands still were never looked for.
    if (!e->searchedHears) e->movedAt = serial_;
    e->searchedHears = hears;
    listening_.push_back(e);
  }
  RefreshListeningSolids();
  // A trigger nobody hears pairs only with a listener: those out of every listener's reach are not even
  // placed (the track ahead, what fell off its end). One that comes back into reach counts as moved, since
  // its place was not compared at the search before.
  if (!unheard_.empty()) {
    listenerBoxes_.clear();
    Bounds all{Vector3(std::numeric_limits<float>::infinity()), Vector3(-std::numeric_limits<float>::infinity())};
    auto add = [&](const ColliderEntry& e) {
      listenerBoxes_.push_back({e.boxLo, e.boxHi});
      all.lo = glm::min(all.lo, e.boxLo);
      all.hi = glm::max(all.hi, e.boxHi);
    };
    for (const ColliderEntry* e : listening_) add(*e);
    for (ColliderEntry* solid : solids_) {
      Refresh(*solid);
      if (solid->finiteBox) add(*solid);
    }
    for (ColliderEntry* e : unheard_) {
      // The box around all listeners first: it turns away nearly everything at once.
      const Bounds reach = ReachBox(*e);
      if (!MayMeet(reach, all)) continue;
      bool near = false;
      for (const Bounds& box : listenerBoxes_) near |= MayMeet(reach, box);
      if (!near) continue;
      Refresh(*e);
      if (!e->finiteBox) continue;
      e->deafAt = serial_;
      newlyDeaf_.push_back(e);
    }
  }
  SortDeaf();

  // Listening triggers with each other (swept along the same axis), and with the triggers nobody hears.
  const int axis = axis_ < 0 ? 0 : axis_;
  std::sort(listening_.begin(), listening_.end(), [axis](const ColliderEntry* a, const ColliderEntry* b) {
    return a->boxLo[axis] != b->boxLo[axis] ? a->boxLo[axis] < b->boxLo[axis] : a->id < b->id;
  });
  for (size_t i = 0; i < listening_.size(); ++i) {
    ColliderEntry& a = *listening_[i];
    const bool moved = Moved(a);
    for (size_t j = i + 1; j < listening_.size() && listening_[j]->boxLo[axis] <= a.boxHi[axis]; ++j) {
      ColliderEntry& b = *listening_[j];
      if ((moved || Moved(b)) && TriggersPair(a, b) && BoxesMeet(a, b)) Test(a, b);
    }
    if (!deaf_.empty()) Against(a, false);
  }
  // Listening triggers with every solid near them; solids someone hears with the triggers nobody hears.
  SolidQuery query(*this);
  for (ColliderEntry* trigger : listening_) {
    query.trigger = trigger;
    query.triggerMoved = Moved(*trigger);
    bodies_.broadphase().aabbTest(ToBt(trigger->boxLo), ToBt(trigger->boxHi), query);
  }
  // Solids meet only the triggers nobody hears here (listening triggers found them above).
  if (!deaf_.empty())
    for (ColliderEntry* solid : solids_) {
      Refresh(*solid);
      // Newly heard: its pairs with what stands still were never looked for.
      if (!solid->searchedHears) solid->movedAt = serial_;
      solid->searchedHears = solid->hears;
      if (solid->finiteBox) Against(*solid, true);
    }

  // What touched and stands where it stood still touches; the rest was decided above. A pair nobody hears
  // any more is dropped without a word.
  std::vector<TriggerPair>& now = next_;
  now.clear();
  std::sort(tested_.begin(), tested_.end());
  tested_.erase(std::unique(tested_.begin(), tested_.end()), tested_.end());
  auto t = tested_.begin();
  for (const TriggerPair& p : previous) {
    if (!p.live()) continue;
    const bool aMoved = Refresh(*p.a);
    const bool bMoved = Refresh(*p.b);
    if (aMoved || bMoved) continue;
    if (!(listeners_.Hears(*p.a) | listeners_.Hears(*p.b))) continue;
    for (; t != tested_.end() && *t < p; ++t) now.push_back(*t);
    now.push_back(p);
  }
  now.insert(now.end(), t, tested_.end());
  found_.swap(now);
}

void TriggerSearch::DropDead() {
  auto dead = [](const ColliderEntry* e) { return e->dead; };
  std::erase_if(found_, [](const TriggerPair& p) { return !p.live(); });
  std::erase_if(deaf_, dead);
  std::erase_if(solids_, dead);
  droppedChanges_ += std::erase_if(reg_.attachChanged, dead);
}

}  // namespace engine::detail
