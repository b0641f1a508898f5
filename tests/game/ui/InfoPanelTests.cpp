/*
 * Checks a message panel that shows one of its stored texts with a pair of levels. BuildPanel
 * wires an InfoPanel to a hidden child panel with four texts and returns pointers into the scene,
 * valid while the TestWorld lives. ShowPanel fills the texts, and OnTutorialStarted hides the
 * panel again.
 */
#include "engine/ui/Text.h"
#include "game/ui/InfoPanel.h"
#include "support/TestWorld.h"

#include <gtest/gtest.h>

using Korvel::Helpers::InfoPanel;
using testing_support::TestWorld;

namespace {

struct PanelScene {
  InfoPanel* info = nullptr;
  engine::SceneObject* panel = nullptr;
  engine::Text* label = nullptr;
  engine::Text* description = nullptr;
  engine::Text* from = nullptr;
  engine::Text* to = nullptr;
};

PanelScene BuildPanel(engine::Scene& scene) {
  PanelScene s;
  engine::SceneObject& root = scene.CreateObject("InfoPanel");
  s.panel = &scene.CreateObject("Panel", &root.transform());
  auto text = [&](const char* name) { return &scene.CreateObject(name, &s.panel->transform()).AddComponent<engine::Text>(); };
  s.label = text("Label");
  s.description = text("Description");
  s.from = text("From");
  s.to = text("To");
  s.panel->SetActive(false);
  // The component sits on the root and not on the panel, so hiding the panel leaves the
  // InfoPanel's own object active.
  s.info = &root.AddComponent<InfoPanel>();
  s.info->infos = {{"First", "one"}, {"Level up", "Your cards come stronger"}};
  s.info->panel = s.panel;
  s.info->labelText = s.label;
  s.info->descriptionText = s.description;
  s.info->levelFromText = s.from;
  s.info->levelToText = s.to;
  return s;
}

TEST(InfoPanel, ShowPanelShowsTheChosenMessageAndBothLevels) {
  TestWorld tw;
  PanelScene s = BuildPanel(tw.EmptyScene());
  EXPECT_TRUE(s.info->started);
  s.info->ShowPanel(1, 3, 4);
  EXPECT_TRUE(s.panel->activeSelf());
  EXPECT_EQ(s.label->text, "Level up");
  EXPECT_EQ(s.description->text, "Your cards come stronger");
  EXPECT_EQ(s.from->text, "Level 3");
  EXPECT_EQ(s.to->text, "Level 4");
  s.info->OnTutorialStarted();
  EXPECT_FALSE(s.panel->activeSelf());
}

TEST(InfoPanel, AnIndexWithoutAMessageShowsTheLevelsWithEmptyTexts) {
  TestWorld tw;
  PanelScene s = BuildPanel(tw.EmptyScene());
  // Two messages are stored, so -1 and 2 are the nearest indexes outside the list; the levels are
  // still written.
  for (int32_t i : {-1, 2, 1000}) {
    s.info->ShowPanel(i, 7, 8);
    EXPECT_EQ(s.label->text, "") << i;
    EXPECT_EQ(s.description->text, "") << i;
    EXPECT_EQ(s.to->text, "Level 8") << i;
  }
}

TEST(InfoPanel, GetInstanceFindsTheScenesPanelEvenWhenInactive) {
  TestWorld tw;
  // The stored instance is static and can outlast a test's scene, so it is cleared before this
  // scene is built.
  InfoPanel::Instance = nullptr;
  PanelScene s = BuildPanel(tw.EmptyScene());
  s.info->gameObject().SetActive(false);
  EXPECT_EQ(InfoPanel::GetInstance(), s.info);
  EXPECT_EQ(InfoPanel::Instance.get(), s.info) << "the found panel is stored";
}

}  // namespace
