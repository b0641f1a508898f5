#include "engine/ui/RectTransform.h"

#include "engine/core/Scene.h"
#include "engine/core/SceneObject.h"
#include "engine/ui/Canvas.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace engine {

RectTransform& RectTransform::Ensure(SceneObject& object) {
  if (RectTransform* existing = object.GetComponent<RectTransform>()) return *existing;
  RectTransform& added = object.AddComponent<RectTransform>();
  added.AdoptTransformMove();  // start tracking now: inside a scene build Awake comes later
  return added;
}

void RectTransform::Awake() {
  awake_ = true;
  AdoptTransformMove();
  if (!layoutDeferred_) return;
  // The top of a tree that waited lays it all out; its parts wait for it (they wake after it, or it already
  // placed them). Under a layout group the group does it.
  const RectTransform* parent = layoutParent();
  if (parent && (parent->layoutDeferred_ || parent->drivesChildren)) return;
  ApplyLayout();
}

bool RectTransform::MayDeferLayout() const {
  if (awake_ || layoutPass_ != 0 || !scene().isBuilding()) return false;
  const RectTransform* top = this;
  while (const RectTransform* up = top->layoutParent()) top = up;
  return !top->drivingCanvas() && !top->transform().parent();
}

Vector2 RectTransform::anchoredPosition() const {
  AdoptTransformMove();
  return anchoredPosition_;
}

void RectTransform::AdoptTransformMove() const {
  const Vector3 current = transform().localPosition();
  const Vector2 local(current.x, current.y);
  if (!tracking_) {
    tracking_ = true;
    writtenPosition_ = local;
    writtenParent_ = transform().parent();
    return;
  }
  const RectTransform* parent = layoutParent();
  if (!parent) return;  // free-standing or the canvas root: nothing to adopt into
  if (transform().parent() != writtenParent_) {
    // Reparented: the Transform now holds the position the move chose (kept in the world or kept
    // locally); read it against the new parent's anchors.
    anchoredPosition_ = local - AnchorPoint(*parent);
  } else if (local != writtenPosition_) {
    anchoredPosition_ += local - writtenPosition_;
  } else {
    return;
  }
  writtenPosition_ = local;
  writtenParent_ = transform().parent();
}

Vector2 RectTransform::AnchorPoint(const RectTransform& parent) const {
  const UIRect pr = parent.rect();
  // The anchors' span blended by the pivot: where the pivot sits with a zero offset.
  return pr.min() + pr.size() * (anchorMin_ + (anchorMax_ - anchorMin_) * pivot_);
}

void RectTransform::SetAnchorMin(Vector2 v) {
  ForgetPassRects();
  anchorMin_ = v;
  ApplyLayout();
}

void RectTransform::SetAnchorMax(Vector2 v) {
  ForgetPassRects();
  anchorMax_ = v;
  ApplyLayout();
}

void RectTransform::SetAnchors(Vector2 min, Vector2 max) {
  ForgetPassRects();
  anchorMin_ = min;
  anchorMax_ = max;
  ApplyLayout();
}

void RectTransform::SetPivot(Vector2 v) {
  ForgetPassRects();
  pivot_ = v;
  ApplyLayout();
}

void RectTransform::SetAnchoredPosition(Vector2 v) {
  AdoptTransformMove();  // so the move is not adopted again on top of the new value
  anchoredPosition_ = v;
  ApplyLayout();
}

void RectTransform::SetLayout(Vector2 anchorMin, Vector2 anchorMax, Vector2 pivot, Vector2 anchoredPosition,
                              Vector2 sizeDelta) {
  SetLayoutValues(anchorMin, anchorMax, pivot, anchoredPosition, sizeDelta);
  ApplyLayout();
}

void RectTransform::SetLayoutValues(Vector2 anchorMin, Vector2 anchorMax, Vector2 pivot, Vector2 anchoredPosition,
                                    Vector2 sizeDelta) {
  ForgetPassRects();
  AdoptTransformMove();  // as SetAnchoredPosition: a move made before is replaced, not added on top
  anchorMin_ = anchorMin;
  anchorMax_ = anchorMax;
  pivot_ = pivot;
  anchoredPosition_ = anchoredPosition;
  sizeDelta_ = sizeDelta;
}

void RectTransform::SetSizeDelta(Vector2 v) {
  ForgetPassRects();
  sizeDelta_ = v;
  ApplyLayout();
}

void RectTransform::RefreshLinks() const {
  const uint64_t version = SceneObject::structureVersion();
  if (linksVersion_ == version) return;
  const Transform* parentTransform = transform().parent();
  const uint64_t ownComponents = gameObject().componentsVersion();
  const uint64_t parentComponents = parentTransform ? parentTransform->gameObject().componentsVersion() : 0;
  if (linkStampsValid_ && !hasOwnCanvas_ && parentTransform == linkedParent_ &&
      ownComponents == ownComponentsVersion_ && parentComponents == parentComponentsVersion_) {
    linksVersion_ = version;
    return;
  }
  Canvas* c = gameObject().GetComponent<Canvas>();
  hasOwnCanvas_ = c != nullptr;
  linkedParent_ = parentTransform;
  ownComponentsVersion_ = ownComponents;
  parentComponentsVersion_ = parentComponents;
  linkStampsValid_ = true;
  drivingCanvas_ = c && c->isRootCanvas() ? c : nullptr;
  layoutParent_ = nullptr;
  if (!drivingCanvas_) {
    if (Transform* parent = transform().parent()) layoutParent_ = parent->gameObject().GetComponent<RectTransform>();
  }
  linksVersion_ = version;
}

bool RectTransform::movedSinceApplied() const { return transform().ownVersion() != appliedVersion_; }

bool RectTransform::needsLayout() const {
  if (layoutDeferred_ || movedSinceApplied()) return true;
  const RectTransform* parent = layoutParent();
  if (!parent) return drivingCanvas() != nullptr;
  return parent->serial_ != appliedParentSerial_ || parent->rect() != appliedParentRect_;
}

Canvas* RectTransform::drivingCanvas() const {
  RefreshLinks();
  return drivingCanvas_;
}

RectTransform* RectTransform::layoutParent() const {
  RefreshLinks();
  return layoutParent_;
}

Canvas* RectTransform::canvas() const {
  for (const RectTransform* rt = this; rt; rt = rt->layoutParent())
    if (Canvas* c = rt->drivingCanvas()) return c;
  return nullptr;
}

bool RectTransform::isFreeStanding() const { return canvas() == nullptr; }

UIRect RectTransform::rect() const {
  if (layoutPass_ != 0 && rectPass_ == layoutPass_) return passRect_;
  UIRect r;
  if (Canvas* c = drivingCanvas()) {
    const Vector2 s = c->size();
    r = {-s.x * 0.5f, -s.y * 0.5f, s.x, s.y};
  } else {
    const RectTransform* parent = layoutParent();
    const Vector2 parentSize = parent ? parent->rect().size() : Vector2(0, 0);
    const Vector2 size = parentSize * (anchorMax_ - anchorMin_) + sizeDelta_;
    r = {-pivot_.x * size.x, -pivot_.y * size.y, size.x, size.y};
  }
  if (layoutPass_ != 0) {
    rectPass_ = layoutPass_;
    passRect_ = r;
  }
  return r;
}

void RectTransform::ApplySelf() {
  layoutDeferred_ = false;
  if (Canvas* c = drivingCanvas()) {
    c->PlaceRoot();
    return;
  }
  const RectTransform* parent = layoutParent();
  if (!parent) return;  // free-standing: the object stays where it was placed
  AdoptTransformMove();
  appliedParentSerial_ = parent->serial_;
  appliedParentRect_ = parent->rect();
  const Vector2 pos = AnchorPoint(*parent) + anchoredPosition_;
  const Vector3 current = transform().localPosition();
  // Rewriting an unchanged position would bump the transform's version and wake every pose cache.
  if (current.x != pos.x || current.y != pos.y) transform().SetLocalPosition(Vector3(pos.x, pos.y, current.z));
  writtenPosition_ = pos;
  writtenParent_ = transform().parent();
  appliedVersion_ = transform().ownVersion();
}

void RectTransform::ApplyLayout() {
  if (MayDeferLayout()) {
    layoutDeferred_ = true;
    return;
  }
  // Nothing changes sizes while the subtree is placed: compute each rectangle once, the ancestors' included.
  const bool outermost = layoutPass_ == 0;
  if (outermost) BeginLayoutPass();
  ApplySelf();
  for (Transform* child : transform().children())
    if (RectTransform* rt = child->gameObject().GetComponent<RectTransform>()) rt->ApplyLayout();
  if (outermost) EndLayoutPass();
}

void RectTransform::ApplyChain() const {
  std::vector<RectTransform*> chain;
  for (const RectTransform* rt = this; rt; rt = rt->layoutParent()) chain.push_back(const_cast<RectTransform*>(rt));
  for (auto it = chain.rbegin(); it != chain.rend(); ++it) (*it)->ApplySelf();
}

UIRect RectTransform::ScreenRect() const {
  ApplyChain();
  const UIRect r = rect();
  const Matrix4& m = transform().localToWorldMatrix();
  Vector2 lo(INFINITY, INFINITY), hi(-INFINITY, -INFINITY);
  for (Vector2 corner : {r.min(), Vector2(r.x + r.width, r.y), r.max(), Vector2(r.x, r.y + r.height)}) {
    const Vector2 p = Vector2(m * Vector4(corner, 0.f, 1.f));
    lo = glm::min(lo, p);
    hi = glm::max(hi, p);
  }
  return {lo.x, lo.y, hi.x - lo.x, hi.y - lo.y};
}

std::optional<Vector2> RectTransform::ScreenToLocal(Vector2 screenPoint) const {
  ApplyChain();
  // The overlay is seen straight along z, so only the plane's 2D affine part matters.
  const Matrix4& m = transform().localToWorldMatrix();
  const float a = m[0][0], b = m[1][0], c = m[0][1], d = m[1][1];
  const float det = a * d - b * c;
  if (!std::isfinite(det) || std::fabs(det) < 1e-12f) return std::nullopt;
  const float px = screenPoint.x - m[3][0], py = screenPoint.y - m[3][1];
  return Vector2((d * px - b * py) / det, (-c * px + a * py) / det);
}

bool RectTransform::Contains(Vector2 screenPoint) const {
  const std::optional<Vector2> local = ScreenToLocal(screenPoint);
  return local && rect().Contains(*local);
}

}  // namespace engine
