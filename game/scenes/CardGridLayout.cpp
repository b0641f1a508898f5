#include "game/scenes/CardGridLayout.h"

#include "engine/ui/RectTransform.h"

#include <algorithm>

using namespace engine;

void CardGridLayout::Awake() { RectTransform::Ensure(gameObject()).drivesChildren = true; }

void CardGridLayout::LateUpdate() {
  const std::vector<Transform*>& children = transform().children();
  if (children.size() == laidOut_.size() && std::equal(children.begin(), children.end(), laidOut_.begin())) return;
  Apply();
}

void CardGridLayout::Apply() {
  const std::vector<Transform*>& children = transform().children();
  laidOut_.assign(children.begin(), children.end());
  const int cols = std::max(columns, 1);
  // Every cell and the height first, then one layout of the whole list: placing each view as its cell is
  // set and then all of them again for the new height would lay every view out twice.
  for (size_t i = 0; i < children.size(); ++i) {
    const int col = static_cast<int>(i) % cols;
    const int row = static_cast<int>(i) / cols;
    RectTransform& r = RectTransform::Ensure(children[i]->gameObject());
    r.SetLayoutValues({0, 1}, {0, 1}, {0, 1},
                      {padding + col * (cellSize.x + spacing.x), -(padding + row * (cellSize.y + spacing.y))}, cellSize);
  }
  const int rows = (static_cast<int>(children.size()) + cols - 1) / cols;
  RectTransform& self = RectTransform::Ensure(gameObject());
  const float height = 2 * padding + rows * cellSize.y + std::max(rows - 1, 0) * spacing.y;
  self.SetLayoutValues(self.anchorMin(), self.anchorMax(), self.pivot(), self.anchoredPosition(),
                       {self.sizeDelta().x, height});
  self.ApplyLayout();
}
