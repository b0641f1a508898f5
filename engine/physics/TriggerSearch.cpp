#include "engine/physics/TriggerSearch.h"

#include <algorithm>

namespace engine::detail {

namespace {

PlacedShape PlaceEntry(const ColliderEntry& e, const btTransform& pose) {
  const btMatrix3x3& basis = pose.getBasis();
  glm::mat3 axes;
  for (int i = 0; i < 3; ++i) axes[i] = FromBt(basis.getColumn(i));
  return Place(e.shape, FromBt(pose.getOrigin()), axes, kMinExtent);
}

btTransform PoseOf(const ColliderEntry& e) {
  if (e.role == Role::BodyPart) return e.body->body->getWorldTransform() * e.partLocal;
  return e.pose;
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

// A listener against triggers nobody hears: all of them when it moved, else those that moved.
void TriggerSearch::Against(ColliderEntry& listener, const std::vector<ColliderEntry*>& triggers, bool solidListener) {
  for (ColliderEntry* other : triggers) {
    const bool pairs = solidListener ? TriggerPairsWithSolid(*other, listener) : TriggersPair(listener, *other);
    if (pairs && BoxesMeet(listener, *other)) Test(listener, *other);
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
    if (BoxesMeet(*trigger, solid)) search.Test(*trigger, solid);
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

void TriggerSearch::RefreshListeningSolids() {
  if (solidsAttachSerial_ == reg_.attachSerial && solidsEpoch_ == listeners_.epoch()) return;
  solidsAttachSerial_ = reg_.attachSerial;
  solidsEpoch_ = listeners_.epoch();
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
  deaf_.clear();
  movedDeaf_.clear();
  for (ColliderEntry* e : reg_.triggers) {
    Refresh(*e);
    const uint8_t hears = listeners_.Hears(*e);
    // Newly heard: its pairs with what stands still were never looked for.
    if (hears && !e->searchedHears) e->movedAt = serial_;
    e->searchedHears = hears;
    if (hears) {
      listening_.push_back(e);
    } else {
      deaf_.push_back(e);
      if (Moved(*e)) movedDeaf_.push_back(e);
    }
  }
  RefreshListeningSolids();
  for (ColliderEntry* s : solids_) {
    Refresh(*s);
    if (!s->searchedHears) s->movedAt = serial_;
    s->searchedHears = s->hears;
  }

  // Listening triggers with each other, and with the triggers nobody hears.
  for (size_t i = 0; i < listening_.size(); ++i) {
    ColliderEntry& a = *listening_[i];
    const bool moved = Moved(a);
    for (size_t j = i + 1; j < listening_.size(); ++j) {
      ColliderEntry& b = *listening_[j];
      if ((moved || Moved(b)) && TriggersPair(a, b) && BoxesMeet(a, b)) Test(a, b);
    }
    Against(a, moved ? deaf_ : movedDeaf_, false);
  }
  // Listening triggers with every solid near them; solids someone hears with the triggers nobody hears.
  SolidQuery query(*this);
  for (ColliderEntry* trigger : listening_) {
    query.trigger = trigger;
    query.triggerMoved = Moved(*trigger);
    bodies_.broadphase().aabbTest(ToBt(trigger->boxLo), ToBt(trigger->boxHi), query);
  }
  for (ColliderEntry* solid : solids_) Against(*solid, Moved(*solid) ? deaf_ : movedDeaf_, true);

  // What touched and stands where it stood still touches; the rest was decided above. A pair nobody hears
  // any more is dropped without a word.
  std::vector<TriggerPair> now;
  now.reserve(previous.size() + tested_.size());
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
  std::erase_if(found_, [](const TriggerPair& p) { return !p.live(); });
}

}  // namespace engine::detail
