#pragma once
// Lays out the children of a UI object in rows of equal cells, in sibling order (top left first), and makes
// the object as tall as its rows, so a scroll view can move it. It lays out again only when the children or
// their order change: moving a card view to the first place moves it to the top-left cell. A card view put
// under it is laid out by it alone, not first where the view was built.
#include "engine/ComponentApi.h"

#include <vector>

class CardGridLayout : public engine::Component {
 public:
  int columns = 5;
  engine::Vector2 cellSize{400, 480};
  engine::Vector2 spacing{20, 20};
  float padding = 20;

  void Awake() override;
  void LateUpdate() override;
  // Lays out now, whatever changed.
  void Apply();

 private:
  std::vector<const engine::Transform*> laidOut_;
};
