#pragma once
// A screen-space overlay canvas: the root of a tree of UI objects drawn over the 3D view.
// A root canvas (no canvas above it) drives its own RectTransform: the rectangle's size S is the screen
// size divided by the scale factor (from a CanvasScaler on the same object, else 1), in canvas units,
// and its Transform sits at the screen centre in pixels, unrotated, with uniform scale = scale factor.
// A Canvas below another canvas is laid out like any other UI object and sorts with its root.
// Canvases with a higher sortingOrder are drawn, and hit, on top; at equal order the later one created.
// Adding a canvas creates the scene's UIEventSystem, which routes pointer presses to its controls.
#include "engine/core/Component.h"
#include "engine/math/Math.h"

#include <cstdint>
#include <vector>

namespace engine {

class CanvasScaler;
class RectTransform;

class Canvas final : public Component {
 public:
  int sortingOrder = 0;

  Canvas();
  ~Canvas() override;
  void Awake() override;

  // Moves on whenever a canvas is made or its memory freed, in any scene: a list of canvases gathered
  // at one value holds every canvas (alive or destroyed, never freed) while the value stays.
  static uint64_t instancesVersion() { return instancesVersion_; }
  // Every canvas whose memory is not freed, of every scene, in the order they were made: the UI system
  // gathers its scene's from these instead of looking through every component of the scene.
  static const std::vector<Canvas*>& instances() { return instances_; }

  bool isRootCanvas() const;
  // The scale factor of this canvas's scaler (1 without one, or with a disabled one).
  float scaleFactor() const;
  // S: the root rectangle's size in canvas units.
  Vector2 size() const;
  RectTransform& rectTransform() const;

  // Places the root and lays out the whole tree below it.
  void Refresh();
  // What the UI system calls every frame: the same result as Refresh, touching only what may have moved
  // since the last pass. The whole tree when the screen size or the scale factor changed (or on the first
  // pass). When the structure below this canvas changed (objects added, reparented, components added or
  // destroyed there; see Transform::structureStamp) the tree is gathered again and each object is laid out that is new, has another parent, whose parent's
  // rectangle changed, or that was moved by code; the rest keep their positions. Otherwise the root when its
  // Transform moved, and each object whose Transform was moved by code (its move is taken into its anchored
  // position).
  // Layout setters lay their subtree out at once, so they need nothing here.
  void RefreshChanged();
  // How many times RefreshChanged gathered the tree again (each a walk of the whole subtree).
  uint64_t gathers() const { return gathers_; }

 private:
  // One RectTransform of the gathered tree: `end` is one past the last entry of its subtree, `stamp` its
  // Transform's structureStamp() when it was gathered. `copiedUnder` is, for an object whose subtree did not
  // change since the previous gather, the entry its placement hangs on: its parent's when it was visited,
  // its subtree's top when it was taken over with it; kUnderRoot for the root's own unchanged children and
  // kWalked for everything new or changed. `applied`: the pass after the gather laid it out.
  static constexpr uint32_t kWalked = UINT32_MAX;
  static constexpr uint32_t kUnderRoot = UINT32_MAX - 1;
  struct Gathered {
    RectTransform* rect;
    uint64_t stamp;
    uint32_t end;
    uint32_t copiedUnder = kWalked;
    bool applied = false;
  };
  static void GatherTree(const Transform& t, RectTransform* parentRect, uint32_t parentIndex,
                         const std::vector<Gathered>& previous, std::vector<Gathered>& out, uint64_t structure);
  // Gathers the tree again, taking over from the previous list each subtree whose stamp did not move.
  void Regather(uint64_t structure);
  friend class RectTransform;
  // Puts the root Transform at the screen centre with the current scale (no tree walk).
  void PlaceRoot();
  // Caches the root flag, the scaler and the RectTransform (see RectTransform::RefreshLinks).
  void RefreshLinks() const;

  static inline uint64_t instancesVersion_ = 1;
  static inline std::vector<Canvas*> instances_;
  mutable uint64_t linksVersion_ = 0;
  mutable bool isRoot_ = true;
  mutable CanvasScaler* scaler_ = nullptr;
  mutable RectTransform* rect_ = nullptr;
  // What the last RefreshChanged laid the tree out for.
  uint64_t treeStamp_ = 0;  // the root Transform's structureStamp() the list below was gathered at; 0: never
  std::vector<Gathered> tree_;  // the RectTransforms below the root, depth first
  std::vector<Gathered> previousTree_;  // the list before the last gather, kept for its storage
  uint64_t gatheredRootSerial_ = 0;  // the serial of the root RectTransform the list was gathered under
  uint64_t gathers_ = 0;
  int laidOutWidth_ = -1, laidOutHeight_ = -1;
  float laidOutScale_ = 0;
  uint64_t rootPoseVersion_ = 0;  // the root Transform's version() after it was placed
};

}  // namespace engine
