#pragma once
// The layout of a UI object inside its parent's rectangle: anchors (fractions of the parent rectangle),
// a pivot (fraction of its own rectangle), the pivot's offset from the anchor point, and the size beyond
// the anchors' span. Sits beside the object's Transform and writes that Transform's local x and y from
// the layout (z, rotation and scale stay the object's own), so under a screen-space canvas every UI
// object's world position is in screen pixels, origin bottom left.
//
// Three kinds of RectTransform:
//  - on a root Canvas (one with no canvas above it): the canvas drives it; its rectangle is the canvas
//    size S and its Transform sits at the screen centre (see Canvas);
//  - under another RectTransform: laid out in the parent's rectangle;
//  - under anything else (a label in the world): free-standing; its rectangle is sizeDelta around the
//    pivot and its Transform is left where it was placed.
// Layout is applied at once when a layout value changes (to this object and everything under it) and
// again by the UI event system at the start of every frame, which catches reparenting and screen changes
// (that pass touches only the objects that may have moved; see Canvas::RefreshChanged).
// One exception: a tree built apart (inside a scene build or Instantiate, its top object without a parent,
// as a prefab is made before it is put in place) is laid out once, when it wakes, where it then stands,
// instead of part by part in a rectangle it is about to leave. Under a parent whose children a layout group
// places (drivesChildren) it waits for the group, which lays it out before the frame is drawn.
// Moving the Transform itself (a tween of the local position, SetPosition, a reparent that keeps the world
// position) moves the anchored position by the same amount, so such moves survive the next layout pass.
#include "engine/core/Component.h"
#include "engine/math/Math.h"

#include <optional>

namespace engine {

class Canvas;
class SceneObject;

// An axis-aligned rectangle: (x, y) is its minimum corner.
struct UIRect {
  float x = 0, y = 0, width = 0, height = 0;
  Vector2 min() const { return {x, y}; }
  Vector2 max() const { return {x + width, y + height}; }
  Vector2 center() const { return {x + width * 0.5f, y + height * 0.5f}; }
  Vector2 size() const { return {width, height}; }
  // Edges included, so a tap exactly on a border counts.
  bool Contains(Vector2 p) const { return p.x >= x && p.y >= y && p.x <= x + width && p.y <= y + height; }
  friend bool operator==(const UIRect&, const UIRect&) = default;
};

class RectTransform final : public Component {
 public:
  // The object's RectTransform, added when it has none (UI components call this so a builder may add
  // them in any order).
  static RectTransform& Ensure(SceneObject& object);

  // Set by a layout group on its own RectTransform: it places its children itself, whole subtrees, before
  // the frame is drawn (CardGridLayout does so in LateUpdate).
  bool drivesChildren = false;

  void Awake() override;

  Vector2 anchorMin() const { return anchorMin_; }
  Vector2 anchorMax() const { return anchorMax_; }
  Vector2 pivot() const { return pivot_; }
  Vector2 anchoredPosition() const;
  Vector2 sizeDelta() const { return sizeDelta_; }
  void SetAnchorMin(Vector2 v);
  void SetAnchorMax(Vector2 v);
  void SetAnchors(Vector2 min, Vector2 max);
  void SetPivot(Vector2 v);
  void SetAnchoredPosition(Vector2 v);
  void SetSizeDelta(Vector2 v);
  // All five at once, laying the subtree out once instead of after each (builders and layout groups place
  // every object this way).
  void SetLayout(Vector2 anchorMin, Vector2 anchorMax, Vector2 pivot, Vector2 anchoredPosition, Vector2 sizeDelta);
  // The same five without laying anything out: for a layout group that sets its children and itself and
  // then lays its subtree out once (ApplyLayout on itself) before anything reads a position.
  void SetLayoutValues(Vector2 anchorMin, Vector2 anchorMax, Vector2 pivot, Vector2 anchoredPosition,
                       Vector2 sizeDelta);

  // The rectangle in this object's own units, relative to its pivot (the pivot is at (0, 0)).
  UIRect rect() const;
  // Axis-aligned bounds of the rectangle on screen, in pixels (origin bottom left).
  UIRect ScreenRect() const;
  // Whether the screen point falls on the rectangle (rotation and scale taken into account).
  bool Contains(Vector2 screenPoint) const;
  // The screen point in this object's own units (pivot at the origin); empty when the object is scaled
  // to nothing.
  std::optional<Vector2> ScreenToLocal(Vector2 screenPoint) const;

  // The root canvas this object is laid out in, or null (free-standing).
  Canvas* canvas() const;
  bool isFreeStanding() const;

  // Writes this object's local position from its layout, then does the same for every RectTransform
  // below it (active or not).
  void ApplyLayout();

 private:
  friend class Canvas;
  // A whole-tree layout pass (Canvas::RefreshChanged) computes each rectangle once: no size, anchor or
  // pivot changes while it runs, and without the cache every node would recompute its ancestors' rectangles
  // up to the canvas. Outside a pass rect() computes afresh.
  static void BeginLayoutPass() { layoutPass_ = ++passCounter_; }
  static void EndLayoutPass() { layoutPass_ = 0; }
  // A layout value set during a pass (from a hook the pass woke) makes the rectangles cached so far stale.
  static void ForgetPassRects() {
    if (layoutPass_ != 0) layoutPass_ = ++passCounter_;
  }
  static inline uint64_t layoutPass_ = 0;  // the running pass, 0 when none runs
  static inline uint64_t passCounter_ = 0;
  mutable uint64_t rectPass_ = 0;  // the pass passRect_ was computed in
  mutable UIRect passRect_;
  // The parent's RectTransform when this one is laid out inside it.
  RectTransform* layoutParent() const;
  Canvas* drivingCanvas() const;  // the root canvas on this very object
  // Brings the layout of the chain from the root canvas down to this object up to date, so world
  // positions are current even between frames.
  void ApplyChain() const;
  void ApplySelf();
  // Where the pivot sits, in the parent's local units, with a zero anchored position.
  Vector2 AnchorPoint(const RectTransform& parent) const;
  // Takes a move of the Transform made since the last layout as a change of the anchored position.
  void AdoptTransformMove() const;
  // Looks up the driving canvas and the layout parent again when the scene's structure moved on since
  // they were cached (GetComponent is a dynamic_cast per component: too dear for every node every frame).
  void RefreshLinks() const;
  // Whether the Transform's local values changed since this object's position was last written.
  bool movedSinceApplied() const;
  // Whether ApplySelf would write anything new: never laid out, laid out in another parent or in a parent
  // rectangle of another size or pivot since, or moved by code. Everything else this object's position
  // depends on goes through a setter, which lays the subtree out at once.
  bool needsLayout() const;
  // Whether a layout call now may wait for the tree to wake (see the top of this file).
  bool MayDeferLayout() const;

  bool awake_ = false;
  // A layout call waited: laid out when the tree wakes, by the layout group above it, or by the next pass.
  bool layoutDeferred_ = false;

  Vector2 anchorMin_{0.5f, 0.5f};
  Vector2 anchorMax_{0.5f, 0.5f};
  Vector2 pivot_{0.5f, 0.5f};
  mutable Vector2 anchoredPosition_{0, 0};
  Vector2 sizeDelta_{100, 100};
  // Whether moves of the Transform are being tracked: from Awake or the first layout call on, whichever
  // comes first, so where the object stood when it got its RectTransform is not taken as a move.
  mutable bool tracking_ = false;
  mutable Vector2 writtenPosition_{0, 0};  // the local x, y it wrote last
  mutable const Transform* writtenParent_ = nullptr;  // the parent it was laid out in then
  uint64_t appliedVersion_ = 0;  // the Transform's ownVersion() after the last ApplySelf
  // Which parent, and which parent rectangle, the last ApplySelf placed this object in. The parent is known
  // by a serial number rather than its address, which a new object may reuse once the old one is freed.
  static inline uint64_t serialCounter_ = 0;
  const uint64_t serial_ = ++serialCounter_;
  uint64_t appliedParentSerial_ = 0;  // 0: never placed in a parent
  UIRect appliedParentRect_;
  mutable uint64_t linksVersion_ = 0;  // SceneObject::structureVersion() the two links below were found at
  mutable Canvas* drivingCanvas_ = nullptr;
  mutable RectTransform* layoutParent_ = nullptr;
  // What the two links depend on, so a change of structure elsewhere in the scene (every object a builder
  // makes moves the global version on) does not send every node back to its component look-ups: the parent
  // Transform and both objects' component versions. An object with a Canvas of its own also depends on
  // every ancestor (whether it is a root), so it always looks again.
  mutable bool linkStampsValid_ = false;
  uint32_t gatherIndex_ = UINT32_MAX;  // where the last gather of its canvas put it (Canvas::Gathered)
  mutable bool hasOwnCanvas_ = false;
  mutable const Transform* linkedParent_ = nullptr;
  mutable uint64_t ownComponentsVersion_ = 0;
  mutable uint64_t parentComponentsVersion_ = 0;
};

}  // namespace engine
