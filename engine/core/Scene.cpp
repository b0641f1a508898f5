/*
 * Owns a scene's objects and takes their components from Awake through the frame hooks to
 * OnDestroy. New components wake at once, or are queued while a BuildScope is open and woken when
 * the outermost one closes. Destroy requests wait for EndFrame, while DestroyImmediate acts on the
 * spot; both run the hooks, release the handles and move the memory to a graveyard that EndFrame
 * empties last. Removed entries leave null holes, so list positions hold during a walk, until
 * CompactLists closes the holes and renumbers the stored indices.
 */
#include "engine/core/Scene.h"

#include "engine/core/Component.h"
#include "engine/core/RoutineRunner.h"
#include "engine/core/Time.h"
#include "engine/core/Engine.h"

#include <algorithm>
#include <cassert>

namespace engine {

Scene::Scene(int buildIndex, std::string name) : buildIndex_(buildIndex), name_(std::move(name)) {}

Scene::~Scene() {
  // Runs OnDisable and OnDestroy while the objects and systems still stand; the memory is freed
  // only after that.
  Unload();
  graveyard_.clear();
  componentGraveyard_.clear();
  objects_.clear();
  // Systems go last: components talk to them (physics, tweens) while they are destroyed.
  systems_.clear();
}

SceneObject& Scene::CreateObject(std::string name, Transform* parent) {
  auto object = std::make_unique<SceneObject>(*this, std::move(name));
  SceneObject& ref = *object;
  // The stored slot lets a destroy find the object without a search; CompactLists must rewrite it
  // whenever objects move.
  ref.sceneIndex_ = objects_.size();
  objects_.push_back(std::move(object));
  ++objectsCreated_;
  if (parent) ref.transform().SetParent(parent, false);
  return ref;
}

Scene::BuildScope::BuildScope(Scene& scene) : scene_(scene) { ++scene_.buildDepth_; }

Scene::BuildScope::~BuildScope() {
  // Scopes nest, and only the one that brings the depth back to 0 flushes, so a tree built inside
  // another wakes together with it.
  if (--scene_.buildDepth_ == 0) scene_.FlushPending();
}

void Scene::FlushPending() {
  // Awake then OnEnable per component, in creation order; objects built inactive wake when activated.
  std::vector<Ref<Component>> pending;
  // Swapped out first, because an Awake that builds more objects closes a scope of its own, which
  // flushes a fresh list while this one is still being walked.
  pending.swap(pendingWake_);
  for (const Ref<Component>& ref : pending) {
    Component* c = ref.get();
    // An Awake earlier in this pass may have destroyed this component, deactivated its object or
    // caused it to be woken already.
    if (!c || c->awoken_ || !c->gameObject().activeInHierarchy()) continue;
    c->awoken_ = true;
    c->Awake();
    if (ref && c->enabled_ && !c->live_ && c->gameObject().activeInHierarchy()) EnableComponent(*c);
  }
}

namespace {
// The hook of each of the scene's hook lists, in their order.
constexpr Component::Hook kListedHooks[] = {Component::Hook::FixedUpdate, Component::Hook::Update,
                                            Component::Hook::LateUpdate};
}  // namespace

void Scene::RegisterComponent(Component& c) {
  c.sceneIndex_ = components_.size();
  components_.push_back(&c);
  // A component known to leave a hook empty stays out of that hook's list, so the pass of each
  // frame never visits it. hookSkipped_ runs parallel to hookLists_ and must grow and shrink with
  // it.
  for (size_t k = 0; k < kHookLists; ++k)
    if (!c.KnownEmpty(kListedHooks[k])) {
      c.hookIndex_[k] = static_cast<uint32_t>(hookLists_[k].size());
      hookLists_[k].push_back(&c);
      hookSkipped_[k].push_back(0);
    }
  if (buildDepth_ > 0) {
    pendingWake_.emplace_back(&c);
    return;
  }
  if (!c.gameObject().activeInHierarchy()) return;  // wakes when its object is activated
  c.awoken_ = true;
  c.Awake();
  if (c.IsAlive() && c.enabled_ && !c.live_ && c.gameObject().activeInHierarchy()) EnableComponent(c);
}

void Scene::EnableComponent(Component& c) {
  if (c.live_ || c.destroyed_) return;
  // Set before OnEnable runs, so enabling the component again from inside that hook returns at
  // once.
  c.live_ = true;
  if (!c.started_) {
    // Starting matters only to Start itself and to the frequent hooks, which wait for it: most interface
    // components have neither, and queueing each of a screen's thousands costs a visit on the next frame.
    const bool listed = c.hookIndex_[0] != Component::kNotListed || c.hookIndex_[1] != Component::kNotListed ||
                        c.hookIndex_[2] != Component::kNotListed;
    // A listed component is queued even when its Start is empty: setting started_ here would let
    // its Update run before the next RunStarts.
    if (!listed && c.KnownEmpty(Component::Hook::Start)) {
      c.started_ = true;
    } else {
      startQueue_.emplace_back(&c);
    }
  }
  c.OnEnable();
}

void Scene::DisableComponent(Component& c) {
  if (!c.live_) return;
  c.live_ = false;
  // A routine that disables its own owner is only marked by StopAll, and ends when it next
  // suspends.
  if (Engine* w = Engine::TryCurrent()) w->routines().StopAll(c);
  c.OnDisable();
}

void Scene::Wake(SceneObject& object) {
  const auto& comps = object.components_;
  const size_t n = comps.size();  // components added by these hooks wake themselves
  // Counting from 1 leaves slot 0 without hooks, here as in Sleep and DestroyNow.
  for (size_t i = 1; i < n; ++i) {
    Component* c = comps[i].get();
    if (!c->IsAlive()) continue;
    if (!c->awoken_) {
      if (buildDepth_ > 0) continue;  // still pending: the build scope wakes it
      c->awoken_ = true;
      c->Awake();
      // Awake may have deactivated the object; the remaining components are then left for a later
      // Wake.
      if (!object.activeInHierarchy()) return;
    }
    if (c->IsAlive() && c->enabled_ && object.activeInHierarchy()) EnableComponent(*c);
  }
}

void Scene::Sleep(SceneObject& object) {
  const auto& comps = object.components_;
  const size_t n = comps.size();
  for (size_t i = 1; i < n; ++i) {
    Component* c = comps[i].get();
    if (c->IsAlive()) DisableComponent(*c);
  }
}

void Scene::Destroy(SceneObject& object, float delaySeconds) {
  if (object.destroyed_) return;
  // The delay counts on the scaled clock: 2 s requested at time 10 falls due in the first EndFrame
  // at time 12 or later. Zero or less goes to the ordinary queue.
  if (delaySeconds > 0) {
    delayedDestroys_.emplace_back(Time::timeAsDouble() + delaySeconds, &object);
  } else {
    // Requesting twice queues two Refs; the second resolves to null once the first destroy has
    // released the handle.
    destroyQueue_.emplace_back(&object);
  }
}

void Scene::Destroy(Component& component) {
  assert(!component.isTransform_ && "Destroy the scene object instead of its transform");
  // Where asserts are compiled out, the request falls back to destroying the whole object.
  if (component.isTransform_) {
    Destroy(component.gameObject());
    return;
  }
  componentDestroyQueue_.emplace_back(&component);
}

void Scene::DestroyImmediate(SceneObject& object) { DestroyNow(object); }

void Scene::DestroyImmediate(Component& component) {
  if (component.isTransform_) {
    DestroyNow(component.gameObject());
    return;
  }
  DestroyComponentNow(component);
}

namespace {
// Lists a parent before its children, so hooks run from the root down, and the later passes do not
// depend on links that hooks may change.
void CollectSubtree(SceneObject& root, std::vector<SceneObject*>& out) {
  out.push_back(&root);
  for (Transform* child : root.transform().children()) CollectSubtree(child->gameObject(), out);
}
}  // namespace

// Works in passes over the whole subtree: mark the objects, run every OnDisable, then every
// OnDestroy, and only then release handles. Hooks can therefore still reach the other objects of
// the tree through their Refs.
void Scene::DestroyNow(SceneObject& root) {
  if (root.destroyed_) return;
  SceneObject::BumpStructureVersion();
  std::vector<SceneObject*> subtree;
  CollectSubtree(root, subtree);
  for (SceneObject* o : subtree) o->destroyed_ = true;  // no second destroy from inside the hooks
  objectsDestroyed_ += subtree.size();
  for (SceneObject* o : subtree)
    for (size_t i = 1; i < o->components_.size(); ++i)
      if (Component* c = o->components_[i].get(); c->IsAlive()) DisableComponent(*c);
  for (SceneObject* o : subtree)
    for (size_t i = 1; i < o->components_.size(); ++i) {
      Component* c = o->components_[i].get();
      // A component that never woke gets no OnDestroy, so the hook can count on Awake having run.
      if (c->IsAlive() && c->awoken_ && !c->destroyed_) {
        c->destroyed_ = true;
        c->OnDestroy();
      }
    }
  root.transform().Detach();
  for (SceneObject* o : subtree) {
    o->activeInHierarchy_ = false;
    for (auto& c : o->components_) {
      c->destroyed_ = true;
      c->live_ = false;
      if (!c->isTransform_) SceneObject::NoteLeaving(*c);
      // The slot is compared first, so an index that no longer matches cannot null another
      // component's entry.
      if (!c->isTransform_ && c->sceneIndex_ < components_.size() && components_[c->sceneIndex_] == c.get()) {
        components_[c->sceneIndex_] = nullptr;
        ++holes_;
        DropFromHookLists(*c);
      }
      c->ReleaseHandle();
    }
    o->ReleaseHandle();
    SceneObject::BumpStructureVersion();  // again: OnDisable/OnDestroy may have cached look-ups meanwhile
    if (o->sceneIndex_ < objects_.size() && objects_[o->sceneIndex_].get() == o) {
      // Kept in the graveyard instead of freed, because a method of this very object may still be
      // on the call stack.
      graveyard_.push_back(std::move(objects_[o->sceneIndex_]));
      ++holes_;
    }
  }
}

void Scene::DestroyComponentNow(Component& c) {
  if (c.destroyed_ || c.isTransform_) return;
  SceneObject::BumpStructureVersion();
  SceneObject::NoteLeaving(c);
  DisableComponent(c);
  c.destroyed_ = true;
  if (c.awoken_) c.OnDestroy();
  if (c.sceneIndex_ < components_.size() && components_[c.sceneIndex_] == &c) {
    components_[c.sceneIndex_] = nullptr;
    ++holes_;
    DropFromHookLists(c);
  }
  c.ReleaseHandle();
  SceneObject::BumpStructureVersion();  // again: the hooks above may have cached it alive
  auto& comps = c.gameObject().components_;
  for (auto it = comps.begin(); it != comps.end(); ++it) {
    if (it->get() == &c) {
      // Moved out before the erase, which would otherwise free a component that may be in the
      // middle of its own hook.
      componentGraveyard_.push_back(std::move(*it));
      comps.erase(it);
      c.gameObject().componentsVersion_ = SceneObject::structureVersion();
      c.gameObject().transform().NoteStructureChanged();
      break;
    }
  }
}

// Scans in creation order, which compaction preserves, so the oldest active match wins. Inactive
// objects are not found, and null slots are holes.
SceneObject* Scene::FindWithTag(const std::string& tag) const {
  for (const auto& o : objects_)
    if (o && o->IsAlive() && o->activeInHierarchy() && o->tag() == tag) return o.get();
  return nullptr;
}

std::vector<SceneObject*> Scene::FindGameObjectsWithTag(const std::string& tag) const {
  std::vector<SceneObject*> out;
  for (const auto& o : objects_)
    if (o && o->IsAlive() && o->activeInHierarchy() && o->tag() == tag) out.push_back(o.get());
  return out;
}

SceneObject* Scene::Find(const std::string& name) const {
  for (const auto& o : objects_)
    if (o && o->IsAlive() && o->activeInHierarchy() && o->name() == name) return o.get();
  return nullptr;
}

// Includes inactive roots, unlike the searches above; Unload needs them to reach every tree.
std::vector<SceneObject*> Scene::rootObjects() const {
  std::vector<SceneObject*> out;
  for (const auto& o : objects_)
    if (o && o->IsAlive() && !o->transform().parent()) out.push_back(o.get());
  return out;
}

size_t Scene::objectCount() const {
  size_t n = 0;
  for (const auto& o : objects_)
    if (o && o->IsAlive()) ++n;
  return n;
}

void Scene::RunStarts() {
  std::vector<Ref<Component>> queue;
  // Components enabled by these Start calls land in the emptied queue and wait for the next
  // RunStarts.
  queue.swap(startQueue_);
  for (const Ref<Component>& ref : queue) {
    Component* c = ref.get();
    // Disabling and enabling before the first Start queues a component twice, and started_ drops
    // the second entry. One that is disabled now is queued again when it is next enabled.
    if (!c || c->started_ || !c->live_) continue;
    c->started_ = true;
    c->Start();
  }
}

// The dispatch loops walk a hook's list by index up to its size at the start of the pass: components added
// during the pass wait for the next one; destroyed ones are nulled (never erased) until the end of frame.
#define FISTLINE_DISPATCH(LIST, HOOK)                                                   \
  const std::vector<Component*>& list = hookLists_[LIST];                               \
  const std::vector<uint8_t>& skipped = hookSkipped_[LIST];                             \
  const size_t n = list.size();                                                         \
  for (size_t i = 0; i < n; ++i) {                                                      \
    if (skipped[i]) continue;                                                           \
    Component* c = list[i];                                                             \
    if (c && c->live_ && c->started_ && !c->KnownEmpty(Component::Hook::HOOK)) c->HOOK(); \
  }

// The numbers are positions in kListedHooks, so both must change together.
void Scene::RunFixedUpdates() { FISTLINE_DISPATCH(0, FixedUpdate) }
void Scene::RunUpdates() { FISTLINE_DISPATCH(1, Update) }
void Scene::RunLateUpdates() { FISTLINE_DISPATCH(2, LateUpdate) }
#undef FISTLINE_DISPATCH

void Scene::RunApplicationPause(bool paused) {
  const size_t n = components_.size();
  for (size_t i = 0; i < n; ++i) {
    Component* c = components_[i];
    // Reaches every live component, even one whose Start has not run yet.
    if (c && c->live_) c->OnApplicationPause(paused);
  }
}

void Scene::EndFrame(double scaledNow) {
  // Systems finish their frame before the queued objects are destroyed.
  for (auto& s : systems_) s->OnEndFrame();
  // Destroys requested by OnDestroy hooks run in the same flush.
  while (!destroyQueue_.empty() || !componentDestroyQueue_.empty()) {
    std::vector<Ref<Component>> components;
    components.swap(componentDestroyQueue_);
    for (const auto& ref : components)
      if (Component* c = ref.get()) DestroyComponentNow(*c);
    std::vector<Ref<SceneObject>> objects;
    objects.swap(destroyQueue_);
    for (const auto& ref : objects)
      if (SceneObject* o = ref.get()) DestroyNow(*o);
  }
  if (!delayedDestroys_.empty()) {
    std::vector<Ref<SceneObject>> due;
    // Due objects are collected and destroyed afterwards, since their hooks may request further
    // delayed destroys and so change this vector during the walk. Entries whose object is already
    // gone are dropped.
    auto keep = std::remove_if(delayedDestroys_.begin(), delayedDestroys_.end(), [&](const auto& entry) {
      if (!entry.second) return true;
      if (entry.first > scaledNow + 1e-9) return false;
      due.push_back(entry.second);
      return true;
    });
    delayedDestroys_.erase(keep, delayedDestroys_.end());
    // An ordinary Destroy requested by these hooks waits for the next EndFrame, as the flush loop
    // above is over.
    for (const auto& ref : due)
      if (SceneObject* o = ref.get()) DestroyNow(*o);
  }
  // Closing the gaps walks every object: worth it only once they are a good part of the lists.
  if (holes_ > kMinHolesToCompact && holes_ * 4 > components_.size() + objects_.size()) CompactLists();
  graveyard_.clear();
  componentGraveyard_.clear();
}

// Pauses only Update; the component stays live and keeps its other hooks. The flag is read as the
// pass reaches the entry, so it already counts for components further down the list.
void Scene::SkipUpdates(Component& c, bool skip) {
  constexpr size_t kUpdates = 1;
  const uint32_t at = c.hookIndex_[kUpdates];
  if (at == Component::kNotListed || at >= hookLists_[kUpdates].size() || hookLists_[kUpdates][at] != &c) return;
  hookSkipped_[kUpdates][at] = skip ? 1 : 0;
}

void Scene::DropFromHookLists(Component& c) {
  for (size_t k = 0; k < kHookLists; ++k) {
    uint32_t& at = c.hookIndex_[k];
    if (at == Component::kNotListed) continue;
    if (at < hookLists_[k].size() && hookLists_[k][at] == &c) hookLists_[k][at] = nullptr;
    // With the index cleared, a later SkipUpdates on this component does nothing.
    at = Component::kNotListed;
  }
}

// Keeps the order of every list, and must not run during a dispatch pass because entries move.
// With 300 component and 100 object slots, EndFrame calls it from 101 holes on, provided that also
// exceeds kMinHolesToCompact.
void Scene::CompactLists() {
  size_t out = 0;
  for (Component* c : components_)
    if (c) {
      c->sceneIndex_ = out;
      components_[out++] = c;
    }
  components_.resize(out);
  for (size_t k = 0; k < kHookLists; ++k) {
    std::vector<Component*>& list = hookLists_[k];
    std::vector<uint8_t>& skipped = hookSkipped_[k];
    size_t kept = 0;
    for (size_t i = 0; i < list.size(); ++i)
      if (Component* c = list[i]) {
        c->hookIndex_[k] = static_cast<uint32_t>(kept);
        // The skip flag moves along with its component; otherwise it would apply to a neighbour.
        skipped[kept] = skipped[i];
        list[kept++] = c;
      }
    list.resize(kept);
    skipped.resize(kept);
  }
  size_t objOut = 0;
  for (auto& o : objects_)
    if (o) {
      o->sceneIndex_ = objOut;
      // Before the first hole a pointer is moved onto itself, which leaves it intact.
      objects_[objOut++] = std::move(o);
    }
  objects_.resize(objOut);
  holes_ = 0;
}

void Scene::Unload() {
  // A hook that unloads the scene again returns here.
  if (unloading_) return;
  unloading_ = true;
  // Walks a copied list; a root already destroyed by another root's hook is skipped by DestroyNow,
  // and its memory is still held in the graveyard.
  for (SceneObject* root : rootObjects()) DestroyNow(*root);
  unloading_ = false;
}

// These go to the scene that owns the object, which need not be the active one.
void Destroy(SceneObject& object, float delaySeconds) { object.scene().Destroy(object, delaySeconds); }
void Destroy(Component& component) { component.scene().Destroy(component); }
void DestroyImmediate(SceneObject& object) { object.scene().DestroyImmediate(object); }
void DestroyImmediate(Component& component) { component.scene().DestroyImmediate(component); }

}  // namespace engine
