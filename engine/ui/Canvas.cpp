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
void Canvas::GatherTree(const Transform& t, RectTransform* parentRect, std::vector<RectTransform*>& out,
                        uint64_t structure) {
  for (Transform* child : t.children())
    if (RectTransform* rt = child->gameObject().GetComponent<RectTransform>()) {
      rt->drivingCanvas_ = nullptr;
      rt->layoutParent_ = parentRect;
      rt->linksVersion_ = structure;
      // Keep the stamps only while they still describe these links (see RectTransform::RefreshLinks).
      if (rt->linkedParent_ != &t || rt->hasOwnCanvas_ || rt->parentComponentsVersion_ != t.gameObject().componentsVersion() ||
          rt->ownComponentsVersion_ != child->gameObject().componentsVersion())
        rt->linkStampsValid_ = false;
      out.push_back(rt);
      GatherTree(*child, rt, out, structure);
    }
}

void Canvas::RefreshChanged() {
  const int width = Screen::width(), height = Screen::height();
  const float scale = scaleFactor();
  const uint64_t structure = SceneObject::structureVersion();
  if (structure != treeVersion_ && treeVersion_ != 0 && width == laidOutWidth_ && height == laidOutHeight_ &&
      scale == laidOutScale_) {
    // Objects were added, moved to other parents or given components: gather the tree again, but lay out only
    // the objects whose placement inputs changed. Top down, so each parent is in place before its children
    // compare against its rectangle.
    tree_.clear();
    GatherTree(transform(), &rectTransform(), tree_, structure);
    treeVersion_ = structure;
    RectTransform::BeginLayoutPass();
    rectTransform().ApplySelf();
    for (RectTransform* rt : tree_)
      if (rt->needsLayout()) rt->ApplySelf();
    RectTransform::EndLayoutPass();
    rootPoseVersion_ = transform().version();
    return;
  }
  if (structure != treeVersion_ || width != laidOutWidth_ || height != laidOutHeight_ || scale != laidOutScale_) {
    // The same pass as Refresh (the root, then the tree depth first) over the freshly gathered list.
    tree_.clear();
    GatherTree(transform(), &rectTransform(), tree_, structure);
    treeVersion_ = structure;
    RectTransform::BeginLayoutPass();
    rectTransform().ApplySelf();
    for (RectTransform* rt : tree_) rt->ApplySelf();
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
  for (RectTransform* rt : tree_)
    if (rt->movedSinceApplied()) rt->ApplySelf();
}

}  // namespace engine
