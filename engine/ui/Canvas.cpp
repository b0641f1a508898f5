#include "engine/ui/Canvas.h"

#include "engine/core/Application.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneObject.h"
#include "engine/ui/CanvasScaler.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UIEventSystem.h"

#include <algorithm>

namespace engine {

Canvas::Canvas() {
  ++instancesVersion_;
  instances_.push_back(this);
}

Canvas::~Canvas() {
  ++instancesVersion_;
  instances_.erase(std::find(instances_.begin(), instances_.end(), this));
}

void Canvas::Awake() {
  RectTransform::Ensure(gameObject());
  scene().System<UIEventSystem>();
  Refresh();
}

void Canvas::RefreshLinks() const {
  const uint64_t version = SceneObject::structureVersion();
  if (linksVersion_ == version) return;
  isRoot_ = true;
  for (const Transform* t = transform().parent(); t && isRoot_; t = t->parent())
    if (t->gameObject().GetComponent<Canvas>()) isRoot_ = false;
  scaler_ = GetComponent<CanvasScaler>();
  // Ensure may add the RectTransform, which moves the structure version on: read it afterwards.
  rect_ = &RectTransform::Ensure(gameObject());
  linksVersion_ = SceneObject::structureVersion();
}

bool Canvas::isRootCanvas() const {
  RefreshLinks();
  return isRoot_;
}

float Canvas::scaleFactor() const {
  if (!isRootCanvas()) {
    if (Canvas* root = rectTransform().canvas()) return root->scaleFactor();
  }
  RefreshLinks();
  return scaler_ && scaler_->enabled() ? scaler_->scaleFactor() : 1.f;
}

Vector2 Canvas::size() const {
  return Vector2(static_cast<float>(Screen::width()), static_cast<float>(Screen::height())) / scaleFactor();
}

RectTransform& Canvas::rectTransform() const {
  RefreshLinks();
  return *rect_;
}

void Canvas::PlaceRoot() {
  Transform& t = transform();
  const Vector3 centre(Screen::width() * 0.5f, Screen::height() * 0.5f, 0.f);
  const float s = scaleFactor();
  if (t.position() != centre) t.SetPosition(centre);
  if (t.rotation() != Identity()) t.SetRotation(Identity());
  if (t.localScale() != Vector3(s, s, s)) t.SetLocalScale(Vector3(s, s, s));
}

void Canvas::Refresh() { rectTransform().ApplyLayout(); }

// Depth first, like ApplyLayout: the RectTransforms below `t`, active or not. Each one's links are known on
// the way down (its layout parent is `parentRect`, and nothing under this root canvas is a root canvas), so
// they are set here instead of by two component look-ups per node in RefreshLinks.
// A child whose structure stamp is the one it was gathered at has the same subtree as then (same objects,
// parents and components), so its part of the previous list is copied instead of walked: the level's
// popups come and go one at a time under a holder of a thousand.
void Canvas::GatherTree(const Transform& t, RectTransform* parentRect, uint32_t parentIndex,
                        const std::vector<Gathered>& previous, std::vector<Gathered>& out, uint64_t structure) {
  for (Transform* child : t.children())
    if (RectTransform* rt = child->gameObject().GetComponent<RectTransform>()) {
      rt->drivingCanvas_ = nullptr;
      rt->layoutParent_ = parentRect;
      rt->linksVersion_ = structure;
      // Keep the stamps only while they still describe these links (see RectTransform::RefreshLinks).
      if (rt->linkedParent_ != &t || rt->hasOwnCanvas_ || rt->parentComponentsVersion_ != t.gameObject().componentsVersion() ||
          rt->ownComponentsVersion_ != child->gameObject().componentsVersion())
        rt->linkStampsValid_ = false;
      const auto at = static_cast<uint32_t>(out.size());
      const uint64_t stamp = child->structureStamp();
      out.push_back({rt, stamp, 0, kWalked, false});
      const uint32_t was = rt->gatherIndex_;
      rt->gatherIndex_ = at;
      if (was < previous.size() && previous[was].rect == rt && previous[was].stamp == stamp) {
        // The links below it were set by that gather and nothing they depend on changed since. Its own parent
        // is the one it was laid out in: only a new layout of that parent can move it (a popup among a
        // thousand siblings under the holder that changed).
        out[at].copiedUnder = parentIndex;
        for (uint32_t k = was + 1; k < previous[was].end; ++k) {
          Gathered g = previous[k];
          g.end = g.end - was + at;
          g.copiedUnder = at;
          g.applied = false;
          g.rect->gatherIndex_ = static_cast<uint32_t>(out.size());
          g.rect->linksVersion_ = structure;
          out.push_back(g);
        }
      } else {
        GatherTree(*child, rt, at, previous, out, structure);
      }
      out[at].end = static_cast<uint32_t>(out.size());
    }
}

void Canvas::Regather(uint64_t structure) {
  std::swap(previousTree_, tree_);
  tree_.clear();
  // The root's own children count on the root's rectangle being the one they were laid out in: not so under
  // a RectTransform that replaced it.
  if (rectTransform().serial_ != gatheredRootSerial_) previousTree_.clear();
  gatheredRootSerial_ = rectTransform().serial_;
  GatherTree(transform(), &rectTransform(), kUnderRoot, previousTree_, tree_, structure);
  ++gathers_;
}

void Canvas::RefreshChanged() {
  const int width = Screen::width(), height = Screen::height();
  const float scale = scaleFactor();
  // Only a change under this canvas changes the list; the links it sets are valid for the whole scene's
  // structure as it stands now.
  const uint64_t stamp = transform().structureStamp();
  const uint64_t structure = SceneObject::structureVersion();
  if (stamp != treeStamp_ && treeStamp_ != 0 && width == laidOutWidth_ && height == laidOutHeight_ &&
      scale == laidOutScale_) {
    // Objects were added, moved to other parents or given components: gather the tree again, but lay out only
    // the objects whose placement inputs changed. Top down, so each parent is in place before its children
    // compare against its rectangle.
    Regather(structure);
    treeStamp_ = stamp;
    RectTransform::BeginLayoutPass();
    rectTransform().ApplySelf();
    // An object whose subtree is unchanged (or that was taken over with one) has its parent and its parent's
    // rectangle as at its last layout unless the entry it hangs on was laid out again now: only a move by code
    // can need it then. The root's rectangle stays in this pass (the screen and the scale are as before).
    for (Gathered& g : tree_) {
      const bool placementMayDiffer =
          g.copiedUnder == kWalked || (g.copiedUnder != kUnderRoot && tree_[g.copiedUnder].applied);
      if (placementMayDiffer ? g.rect->needsLayout() : g.rect->movedSinceApplied()) {
        g.rect->ApplySelf();
        g.applied = true;
      }
    }
    RectTransform::EndLayoutPass();
    rootPoseVersion_ = transform().version();
    return;
  }
  if (stamp != treeStamp_ || width != laidOutWidth_ || height != laidOutHeight_ || scale != laidOutScale_) {
    // The same pass as Refresh (the root, then the tree depth first) over the freshly gathered list.
    Regather(structure);
    treeStamp_ = stamp;
    RectTransform::BeginLayoutPass();
    rectTransform().ApplySelf();
    for (const Gathered& g : tree_) g.rect->ApplySelf();
    RectTransform::EndLayoutPass();
    laidOutWidth_ = width;
    laidOutHeight_ = height;
    laidOutScale_ = scale;
    rootPoseVersion_ = transform().version();
    return;
  }
  // The root's world pose also moves with a parent of its own, so compare the version with ancestors.
  if (transform().version() != rootPoseVersion_) {
    PlaceRoot();
    rootPoseVersion_ = transform().version();
  }
  // An unmoved object with an unchanged parent rectangle would be written where it already stands.
  for (const Gathered& g : tree_)
    if (g.rect->movedSinceApplied()) g.rect->ApplySelf();
}

}  // namespace engine
