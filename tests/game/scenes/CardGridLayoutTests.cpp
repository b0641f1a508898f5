// The card grid puts its children in rows of cells, top left first, and grows as tall as its rows; views
// built apart and put under it are laid out by it alone, parts and all, and a view moved to the first
// place moves to the top-left cell.
#include "game/scenes/CardGridLayout.h"

#include "engine/ui/UI.h"
#include "support/TestWorld.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace engine;
using testing_support::TestWorld;

namespace {

// A view as the card view prefab makes one: built without a parent, a mark in its top right corner,
// then put under the grid.
SceneObject& BuildView(Scene& s, Transform* parent) {
  SceneObject& root = s.CreateObject("view", nullptr);
  RectTransform::Ensure(root).SetSizeDelta({400, 480});
  SceneObject& mark = s.CreateObject("mark", &root.transform());
  RectTransform::Ensure(mark).SetLayout({1, 1}, {1, 1}, {1, 1}, {0, 0}, {10, 10});
  if (parent) root.transform().SetParent(parent, false);
  return root;
}

struct Grid : ::testing::Test {
  void SetUp() override {
    tw.world().screenWidth = 1000;
    tw.world().screenHeight = 1000;
    Scene& s = tw.EmptyScene();
    SceneObject& canvas = s.CreateObject("Canvas");
    canvas.AddComponent<RectTransform>();
    canvas.AddComponent<Canvas>();
    SceneObject& content = s.CreateObject("content", &canvas.transform());
    // Along the top of the screen, its height the grid's to set.
    RectTransform::Ensure(content).SetLayout({0, 1}, {1, 1}, {0.5f, 1}, {0, 0}, {0, 0});
    grid = &content.AddComponent<CardGridLayout>();
    grid->columns = 2;
    grid->cellSize = {100, 50};
    grid->spacing = {10, 20};
    grid->padding = 5;
  }
  TestWorld tw;
  CardGridLayout* grid = nullptr;
  Prefab prefab{"view", BuildView};
};

TEST_F(Grid, PlacesBuiltApartViewsInRowsOfCellsAndTakesTheirHeight) {
  std::vector<SceneObject*> views;
  for (int i = 0; i < 3; ++i) views.push_back(&Instantiate(prefab, &grid->transform()));
  tw.Frame();
  // Cell i: left 5 + col * 110, top 1000 - 5 - row * 70, 100 x 50.
  const struct {
    float left, top;
  } cells[] = {{5, 995}, {115, 995}, {5, 925}};
  for (int i = 0; i < 3; ++i) {
    const UIRect r = RectTransform::Ensure(*views[i]).ScreenRect();
    EXPECT_NEAR(r.x, cells[i].left, 1e-3f) << "view " << i;
    EXPECT_NEAR(r.y + r.height, cells[i].top, 1e-3f) << "view " << i;
    EXPECT_NEAR(r.width, 100, 1e-3f) << "view " << i;
    EXPECT_NEAR(r.height, 50, 1e-3f) << "view " << i;
    // The mark's world position, read from its Transform as the renderer does: the cell's top right corner.
    const Vector3 mark = views[i]->transform().GetChild(0).position();
    EXPECT_NEAR(mark.x, cells[i].left + 100, 1e-3f) << "view " << i;
    EXPECT_NEAR(mark.y, cells[i].top, 1e-3f) << "view " << i;
  }
  EXPECT_NEAR(RectTransform::Ensure(grid->gameObject()).sizeDelta().y, 2 * 5 + 2 * 50 + 20, 1e-3f);
}

TEST_F(Grid, AViewMovedToTheFirstPlaceMovesToTheTopLeftCell) {
  std::vector<SceneObject*> views;
  for (int i = 0; i < 3; ++i) views.push_back(&Instantiate(prefab, &grid->transform()));
  tw.Frame();
  views[2]->transform().SetSiblingIndex(0);
  tw.Frame();
  const Vector3 mark = views[2]->transform().GetChild(0).position();
  EXPECT_NEAR(mark.x, 105, 1e-3f);
  EXPECT_NEAR(mark.y, 995, 1e-3f);
  EXPECT_NEAR(views[0]->transform().GetChild(0).position().x, 105 + 110, 1e-3f) << "view 0 went to the second cell";
  EXPECT_NEAR(views[1]->transform().GetChild(0).position().y, 925, 1e-3f) << "view 1 went down a row";
}

}  // namespace
