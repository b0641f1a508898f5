/*
 * Runs the four colour channel setters on an Image and a Text through their shared Graphic base,
 * so one table covers both kinds. Each row compares the whole colour, which also catches a setter
 * that disturbs another channel.
 */
#include "game/helpers/UIExtensions.h"

#include "engine/ComponentApi.h"
#include "engine/ui/UI.h"
#include "support/TestWorld.h"

#include <gtest/gtest.h>

#include <functional>

using namespace engine;
using Korvel::Helpers::UIExtensions;
using testing_support::TestWorld;

TEST(UIExtensions, EachSetterReplacesOneChannelOfTheGraphic) {
  TestWorld tw;
  tw.EmptyScene();
  auto& canvas = tw.scene().CreateObject("Canvas");
  canvas.AddComponent<Canvas>();
  Image& image = tw.scene().CreateObject("coin", &canvas.transform()).AddComponent<Image>();
  Text& label = tw.scene().CreateObject("amount", &canvas.transform()).AddComponent<Text>();
  struct Case {
    const char* what;
    std::function<void(Graphic&, float)> set;
    Color expected;
  };
  const Case cases[] = {
      {"r", UIExtensions::SetColorR, {0.5f, 0.2f, 0.3f, 0.4f}},
      {"g", UIExtensions::SetColorG, {0.1f, 0.5f, 0.3f, 0.4f}},
      {"b", UIExtensions::SetColorB, {0.1f, 0.2f, 0.5f, 0.4f}},
      {"a", UIExtensions::SetColorA, {0.1f, 0.2f, 0.3f, 0.5f}},
  };
  for (Graphic* g : {static_cast<Graphic*>(&image), static_cast<Graphic*>(&label)}) {
    for (const Case& c : cases) {
      // The colour is reset for each row because the setters change the graphic in place. Without
      // it, the "g" row would still carry the 0.5 red left by the "r" row.
      g->color = {0.1f, 0.2f, 0.3f, 0.4f};
      c.set(*g, 0.5f);
      EXPECT_EQ(g->color, c.expected) << c.what << " on " << g->gameObject().name();
    }
  }
}
