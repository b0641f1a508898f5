// The level screen as the renderer lays it out, with the game's own fonts: long numbers keep to their boxes,
// and the panels over the run cover the run's own interface.
#include "game/flow/LevelFlowFixture.h"

#include "engine/render/gl/SpriteAtlas.h"
#include "engine/render/gl/TextCache.h"
#include "engine/render/gl/UiMesher.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "game/run/PlayerDetection.h"
#include "game/scenes/SpriteCatalog.h"

#include <algorithm>
#include <limits>

using namespace engine;
using testing_support::LevelFlow;

namespace {

// Adds the sprite sheet, the font cache and the UiMesher to a level flow, so tests can read
// positions and draw order from the vertices the mesher puts out. sprites and fonts have to stay
// declared before mesher, because members are constructed in that order and mesher is built from
// both.
struct LaidOutLevelScreen : LevelFlow {
  gl::SpriteAtlas sprites;
  gl::TextCache fonts;
  gl::UiMesher mesher{sprites, fonts};

  LaidOutLevelScreen() {
    sprites.Build(*SpriteCatalog::Load(testing_support::AssetsDir() / "data" / "sprites.json").sheet);
    // An ASSERT_ macro returns from its function and can't be used in a constructor, so a failed
    // open is recorded and the test goes on.
    EXPECT_TRUE(fonts.Open((testing_support::AssetsDir() / "fonts").string()));
  }
  // Gives the image a colour of its own and returns the colour its vertices get (times its sprite's tint).
  Color Mark(Image& image, Color mark) {
    image.color = mark;
    const gl::SpriteInfo* sprite = sprites.Find(image.sprite);
    // A sprite the atlas does not know counts as untinted. FirstDrawnIn compares colours exactly,
    // so the returned product must equal what the mesher writes: a mark of 0.5 under a tint of 0.5
    // is searched for as 0.25.
    const Color tint = sprite ? sprite->tint : Color::White();
    return {mark.r * tint.r, mark.g * tint.g, mark.b * tint.b, mark.a * tint.a};
  }

  // The object must exist and carry a Text, as the result is a reference to that component.
  Text& Label(const std::string& name) {
    SceneObject* o = tw.scene().Find(name);
    EXPECT_NE(o, nullptr) << name;
    return *o->GetComponent<Text>();
  }
  UIRect Box(const std::string& name) {
    SceneObject* o = tw.scene().Find(name);
    EXPECT_NE(o, nullptr) << name;
    // A missing object gives an empty rectangle once the failure is recorded, so the caller can go
    // on to its comparison.
    return o ? RectTransform::Ensure(*o).ScreenRect() : UIRect{};
  }
  // The screen pixels the label's glyphs cover, as the renderer places them.
  UIRect Drawn(const Text& text) {
    std::vector<gl::UiVertex> quads;
    mesher.MeshText(text, text.transform().localToWorldMatrix(), true, quads);
    EXPECT_FALSE(quads.empty()) << text.text;
    // The bounds start inside out, with the low ends at the largest float and the high ends at its
    // negative, so the first vertex replaces all four. Vertices from x 10 to x 34 then give x 10
    // and width 24.
    float x0 = std::numeric_limits<float>::max(), y0 = x0, x1 = -x0, y1 = -x0;
    for (const gl::UiVertex& v : quads) {
      x0 = std::min(x0, v.position.x), x1 = std::max(x1, v.position.x);
      y0 = std::min(y0, v.position.y), y1 = std::max(y1, v.position.y);
    }
    return {x0, y0, x1 - x0, y1 - y0};
  }
};

// Within, allowing the one pixel that snapping the glyphs to whole pixels may move them.
::testing::AssertionResult Within(const UIRect& inner, const UIRect& outer) {
  // For an outer box from x 100 to 200, an inner one from 99 to 201 still passes, and one that
  // starts at 98.5 does not.
  if (inner.x >= outer.x - 1 && inner.y >= outer.y - 1 && inner.x + inner.width <= outer.x + outer.width + 1 &&
      inner.y + inner.height <= outer.y + outer.height + 1)
    return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << "[" << inner.x << ", " << inner.x + inner.width << "] x [" << inner.y << ", "
                                       << inner.y + inner.height << "] leaves [" << outer.x << ", "
                                       << outer.x + outer.width << "] x [" << outer.y << ", "
                                       << outer.y + outer.height << "]";
}

TEST(LevelScreenLayout, LongLevelNumbersKeepClearOfTheirCaption) {
  for (int level : {1, 999, 12345, 1234567}) {
    LaidOutLevelScreen f;
    // Stored before Launch so that the screen comes up with this number; the ASSERT on the label's
    // text confirms it before anything is measured.
    f.tw.store().SetInt("fakeLevel", level);
    f.Launch();
    Text& number = f.Label("LevelText");
    ASSERT_EQ(number.text, std::to_string(level));
    const UIRect caption = f.Drawn(f.Label("LevelCaption"));
    const UIRect value = f.Drawn(number);
    EXPECT_TRUE(Within(value, number.rectTransform().ScreenRect())) << level;
    // Unlike Within, this allows no pixel of overlap: the number must start to the right of the
    // caption's last glyph.
    EXPECT_GT(value.x, caption.x + caption.width) << "level " << level << " runs into LEVEL";
    EXPECT_TRUE(Within(value, f.Box("LevelIndicator"))) << level;
  }
}

TEST(LevelScreenLayout, LongAmountsStayInsideTheCoinCounterAndThePrize) {
  LaidOutLevelScreen f;
  f.Launch();
  f.ui().levelCompletePanel->SetActive(true);
  f.tw.Frames(1);
  for (const char* amount : {"0", "95", "1000K", "999.9M", "1234567"}) {
    for (const char* name : {"CoinsText", "PrizeMoneyText"}) {
      Text& label = f.Label(name);
      // Set straight on the label and measured with no frame run in between, so no game update can
      // write another amount over it.
      label.text = amount;
      const UIRect drawn = f.Drawn(label);
      EXPECT_TRUE(Within(drawn, label.rectTransform().ScreenRect())) << name << " " << amount;
      // The label's own rectangle could reach past the box that holds it, so the glyphs are
      // checked against the parent as well.
      const Transform* box = label.transform().parent();
      ASSERT_NE(box, nullptr);
      EXPECT_TRUE(Within(drawn, f.Box(box->gameObject().name()))) << name << " " << amount;
    }
  }
}

// The first vertex of the frame's interface drawn in `marker`: what comes later is drawn over it.
size_t FirstDrawnIn(const std::vector<gl::UiVertex>& frame, Color marker) {
  for (size_t i = 0; i < frame.size(); ++i)
    if (frame[i].color == marker) return i;
  return std::string::npos;
}

// Gives the panel and the things around it a colour each, meshes the whole interface into one
// vertex list and compares where each colour first appears. A hand found at index 400 and a panel
// at 900 mean that the panel is drawn over the hand.
TEST(LevelScreenLayout, APanelOverTheRunCoversItsLabelsAndTheCursorHandButNotTheCoinCounter) {
  const Color eraMark(0.21f, 0.22f, 0.23f, 1.f), popupMark(0.31f, 0.32f, 0.33f, 1.f), coinsMark(0.41f, 0.42f, 0.43f, 1.f);
  for (const char* panelName : {"LevelCompletePanel", "LevelFailPanel", "PausePanel"}) {
    LaidOutLevelScreen f;
    f.Launch();
    f.Press("StartLevel");
    f.tw.Frames(2);
    InGameUI& ui = f.ui();
    SceneObject& panel = std::string(panelName) == "LevelCompletePanel" ? *ui.levelCompletePanel
                         : std::string(panelName) == "LevelFailPanel"   ? *ui.levelFailPanel
                                                                        : *ui.pausePanel;
    panel.SetActive(true);
    const Color panelMark = f.Mark(*panel.GetComponent<Image>(), Color(0.01f, 0.02f, 0.03f, 0.85f));
    const Color handMark = f.Mark(*f.tw.scene().Find("CursorHand")->GetComponent<Image>(), Color(0.11f, 0.12f, 0.13f));
    // Labels are given the mark itself and not passed through Mark, which accounts for the tint of
    // an image's sprite.
    f.Label("YearTextFirst").color = eraMark;
    f.Label("CoinsText").color = coinsMark;
    // A gate's hit number, shown as a hit shows it.
    auto* hits = f.tw.scene().FindObjectOfType<PlayerDetection>();
    ASSERT_NE(hits, nullptr);
    // Here Text is a member of PlayerDetection, a list of scene objects, and not the engine's Text
    // component used below.
    ASSERT_FALSE(hits->Text.empty());
    SceneObject& popup = *hits->Text.front();
    popup.SetActive(true);
    Text* number = popup.GetComponentInChildren<Text>();
    ASSERT_NE(number, nullptr);
    number->text = "+5";
    number->color = popupMark;
    // Runs with the panel and the number already active, so the mesh shows the state after the
    // game's own updates.
    f.tw.Frames(1);

    std::vector<gl::UiVertex> frame;
    f.mesher.MeshCanvases(f.tw.scene(), frame);
    const size_t panelAt = FirstDrawnIn(frame, panelMark);
    // This has to stop the test: npos is the largest size_t, so with no panel in the frame each
    // EXPECT_LT below would pass for anything that was drawn.
    ASSERT_NE(panelAt, std::string::npos) << panelName;
    for (const auto& [what, mark] : {std::pair{"the cursor hand", handMark}, std::pair{"the era panel", eraMark},
                                     std::pair{"a gate's hit number", popupMark}}) {
      const size_t at = FirstDrawnIn(frame, mark);
      ASSERT_NE(at, std::string::npos) << what;
      EXPECT_LT(at, panelAt) << panelName << " covers " << what;
    }
    // Coins fly into the counter while the completion panel is up: it stays on top.
    EXPECT_GT(FirstDrawnIn(frame, coinsMark), panelAt) << panelName;
  }
}

}  // namespace
