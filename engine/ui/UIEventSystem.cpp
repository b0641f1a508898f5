#include "engine/ui/UIEventSystem.h"

#include "engine/core/Scene.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Engine.h"
#include "engine/input/Input.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectMask.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/ScrollRect.h"

#include <algorithm>

namespace engine {

namespace {

// Depth first in draw order: an object's graphics, then its children in sibling order. Only the UI
// tree is walked: a child without a RectTransform is not laid out on the canvas.
void CollectHits(const Transform& t, Vector2 point, std::vector<Graphic*>& hits) {
  const SceneObject& object = t.gameObject();
  if (!object.activeInHierarchy()) return;
  // Outside a mask nothing at or below it is hit, as nothing there is drawn.
  if (const RectMask* mask = RectMask::EnabledOn(object); mask && !mask->ScreenClipRect().Contains(point)) return;
  for (Graphic* g : object.GetComponents<Graphic>())
    if (g->IsRaycastHit(point)) hits.push_back(g);
  for (const Transform* child : t.children())
    if (child->gameObject().GetComponent<RectTransform>()) CollectHits(*child, point, hits);
}

}  // namespace

UIEventSystem* UIEventSystem::current() {
  Engine* world = Engine::TryCurrent();
  Scene* scene = world ? world->scenes().active() : nullptr;
  return scene ? scene->FindSystem<UIEventSystem>() : nullptr;
}

std::optional<Vector2> UIEventSystem::ScreenCenterOf(const std::string& objectName) {
  Engine* world = Engine::TryCurrent();
  Scene* scene = world ? world->scenes().active() : nullptr;
  if (!scene) return std::nullopt;
  for (RectTransform* rt : scene->FindObjectsOfType<RectTransform>()) {
    if (rt->gameObject().name() != objectName || !rt->canvas()) continue;
    // A row scrolled out of its list's view cannot be tapped: scroll it in first, as a player would.
    for (Transform* t = rt->transform().parent(); t; t = t->parent()) {
      const RectMask* mask = RectMask::EnabledOn(t->gameObject());
      ScrollRect* scroll = t->gameObject().GetComponent<ScrollRect>();
      if (mask && scroll && scroll->enabled() && !mask->ScreenClipRect().Contains(rt->ScreenRect().center()))
        scroll->ScrollIntoView(*rt);
    }
    return rt->ScreenRect().center();
  }
  return std::nullopt;
}

const std::vector<Canvas*>& UIEventSystem::AllCanvases() const {
  const uint64_t version = Canvas::instancesVersion();
  if (canvasesVersion_ != version) {
    canvases_.clear();
    for (Canvas* c : Canvas::instances())
      if (c->IsAlive() && &c->scene() == &scene()) canvases_.push_back(c);
    canvasesVersion_ = version;
  }
  return canvases_;
}

std::vector<Canvas*> UIEventSystem::SortedCanvases() const {
  std::vector<Canvas*> canvases;
  // Active in the hierarchy, as FindObjectsOfType without inactive ones would have it; enabled and
  // sortingOrder are read afresh, since nothing announces their changes.
  for (Canvas* c : AllCanvases())
    if (c->IsAlive() && c->gameObject().activeInHierarchy() && c->enabled() && c->isRootCanvas())
      canvases.push_back(c);
  // Stable: at equal order the canvas created later stays later, so it is drawn and hit on top.
  std::stable_sort(canvases.begin(), canvases.end(),
                   [](const Canvas* a, const Canvas* b) { return a->sortingOrder < b->sortingOrder; });
  return canvases;
}

void UIEventSystem::RefreshLayout() {
  for (Canvas* c : SortedCanvases()) c->RefreshChanged();
}

std::vector<Graphic*> UIEventSystem::RaycastAll(Vector2 screenPoint) const {
  std::vector<Graphic*> hits;
  for (Canvas* c : SortedCanvases()) CollectHits(c->transform(), screenPoint, hits);
  std::reverse(hits.begin(), hits.end());
  return hits;
}

Graphic* UIEventSystem::Raycast(Vector2 screenPoint) const {
  const std::vector<Graphic*> hits = RaycastAll(screenPoint);
  return hits.empty() ? nullptr : hits.front();
}

SceneObject* UIEventSystem::HandlerObjectOf(SceneObject& target) {
  for (Transform* t = &target.transform(); t; t = t->parent())
    for (PointerHandler* h : t->gameObject().GetComponents<PointerHandler>())
      if (h->isActiveAndEnabled()) return &t->gameObject();
  return nullptr;
}

template <class Fn>
void UIEventSystem::SendTo(SceneObject& object, Fn&& fn) {
  // A handler may disable, destroy or add handlers; work on a snapshot and re-check each one.
  std::vector<Ref<PointerHandler>> handlers;
  for (PointerHandler* h : object.GetComponents<PointerHandler>())
    if (h->isActiveAndEnabled()) handlers.emplace_back(h);
  for (const Ref<PointerHandler>& ref : handlers)
    if (PointerHandler* h = ref.get(); h && h->isActiveAndEnabled()) fn(*h);
}

void UIEventSystem::OnInputLatched() {
  RefreshLayout();
  const InputState& in = Input::state();
  const Vector2 p = in.position();
  if (in.buttonDown() && in.buttonUp()) {
    // Both edges in one frame: the pointer still held means the old press ended before the new one.
    if (in.button()) {
      Release(p);
      Press(p);
    } else {
      Press(p);
      Release(p);
    }
    return;
  }
  if (in.buttonDown()) Press(p);
  if (in.button() && !in.buttonDown() && pressed_ && in.delta() != Vector2(0, 0)) Drag(p, in.delta());
  if (in.buttonUp()) Release(p);
}

void UIEventSystem::Press(Vector2 position) {
  pressed_.reset();
  pressPosition_ = position;
  Graphic* hit = Raycast(position);
  if (!hit) return;
  SceneObject* target = HandlerObjectOf(hit->gameObject());
  if (!target) return;
  pressed_ = target;
  const PointerEventData data{position, Vector2(0, 0), position};
  SendTo(*target, [&](PointerHandler& h) { h.OnPointerDown(data); });
}

void UIEventSystem::Drag(Vector2 position, Vector2 delta) {
  SceneObject* target = pressed_.get();
  if (!target) return;
  const PointerEventData data{position, delta, pressPosition_};
  SendTo(*target, [&](PointerHandler& h) { h.OnDrag(data); });
}

void UIEventSystem::Release(Vector2 position) {
  const Ref<SceneObject> pressed = pressed_;
  pressed_.reset();
  if (!pressed) return;
  // What lies under the release is decided before the up handlers run, so a handler that changes the
  // interface on release cannot redirect the click.
  Graphic* hit = Raycast(position);
  SceneObject* over = hit ? HandlerObjectOf(hit->gameObject()) : nullptr;
  const PointerEventData data{position, Vector2(0, 0), pressPosition_};
  SendTo(*pressed, [&](PointerHandler& h) { h.OnPointerUp(data); });
  if (SceneObject* target = pressed.get(); target && over == target)
    SendTo(*target, [&](PointerHandler& h) { h.OnPointerClick(data); });
}

}  // namespace engine
