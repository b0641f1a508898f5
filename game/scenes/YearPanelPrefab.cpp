/*
 * Builds the year panel on the level canvas: two era pictures with a year label under each, a
 * display-only progress slider between them, and a YearManager. The widgets are made first,
 * because the manager is then given pointers to them. Only the starting pictures and the slider's
 * range are filled in here; no year text is written.
 */
#include "game/scenes/YearPanelPrefab.h"

#include "game/scenes/UiRect.h"

#include "engine/ComponentApi.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "game/run/YearManager.h"
#include "game/scenes/GameAssets.h"
#include "game/scenes/LevelContext.h"
#include "game/scenes/LevelScreenPrefab.h"
#include "game/scenes/YearPanelConfig.h"

using namespace engine;

namespace {

// The box is a fixed 420 by 420 around `position`, measured from the parent's centre; the sprite
// keeps its own proportions inside it.
Image& Picture(Scene& s, const std::string& name, Transform& parent, Vector2 position, const std::string& sprite) {
  SceneObject& o = UiRect(s, name, parent, {0.5f, 0.5f}, {0.5f, 0.5f}, position, {420, 420});
  Image& image = o.AddComponent<Image>();
  image.sprite = sprite;
  image.preserveAspect = true;
  image.raycastTarget = false;  // the start panel below takes the tap
  return image;
}

Text& Label(Scene& s, const std::string& name, Transform& parent, Vector2 position) {
  SceneObject& o = UiRect(s, name, parent, {0.5f, 0.5f}, {0.5f, 0.5f}, position, {600, 200});
  Text& text = o.AddComponent<Text>();
  text.fontSize = 150;
  text.alignment = TextAnchor::MiddleCenter;
  text.raycastTarget = false;
  return text;
}

}  // namespace

void BuildYearPanel(LevelContext& context) {
  Scene& s = context.scene;
  const YearPanelConfig& config = context.assets.years;

  // Hung from the middle of the canvas's top edge. The default pivot is the centre, so the 1300 is
  // measured to the panel's middle, not to its top.
  SceneObject& panel = UiRect(s, "YearPanel", context.canvas, {0.5f, 1}, {0.5f, 1}, {0, -1300}, {2600, 640});
  // Part of the run's picture: the completion, failure and pause panels cover it.
  PlaceUnderPanels(context.canvas, panel);

  // A config that came through YearPanelConfig::Read has at least 12 pictures, so indexes 0 and 1
  // exist.
  Image& first = Picture(s, "FirstEraImage", panel.transform(), {-1050, 60}, config.handsSprite[0]);
  Image& second = Picture(s, "SecondEraImage", panel.transform(), {1050, 60}, config.handsSprite[1]);
  // A label 200 high centred on -250 reaches up to -150, exactly where the 420 high picture
  // centred on 60 ends. Moving or resizing one means adjusting the other.
  Text& firstYear = Label(s, "YearTextFirst", panel.transform(), {-1050, -250});
  Text& secondYear = Label(s, "YearTextSecond", panel.transform(), {1050, -250});

  // At 1500 wide the bar ends 750 from the centre, which leaves 90 to the pictures, whose inner
  // edges lie at 1050 - 210 = 840.
  SceneObject& sliderObject = UiRect(s, "HandsSlider", panel.transform(), {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 60}, {1500, 110});
  Image& background = sliderObject.AddComponent<Image>();
  background.sprite = "sliderBackground";
  background.type = Image::Type::Sliced;
  background.color = Color(0.f, 0.f, 0.f, 0.4f);
  background.raycastTarget = false;
  // Anchored from corner to corner with no extra size, so the fill takes its extent from the
  // slider's rectangle.
  SceneObject& fill = UiRect(s, "Fill", sliderObject.transform(), {0, 0}, {1, 1}, {0, 0}, {0, 0});
  Image& fillImage = fill.AddComponent<Image>();
  fillImage.sprite = "sliderFill";
  fillImage.type = Image::Type::Sliced;
  fillImage.color = Color(0.35f, 0.85f, 0.35f);
  fillImage.raycastTarget = false;
  Slider& slider = sliderObject.AddComponent<Slider>();
  slider.interactable = false;  // it only shows the progress
  slider.SetMinValue(config.sliderMinValue);
  slider.SetMaxValue(config.sliderMaxValue);
  // Starts at the low end once both limits are set, without raising a change event.
  slider.SetValueWithoutNotify(config.sliderMinValue);
  slider.fillRect = &RectTransform::Ensure(fill);

  // The manager's fields are assigned after AddComponent returns, so code that runs while it is
  // being added can't rely on them yet.
  YearManager& years = s.CreateObject("YearManager").AddComponent<YearManager>();
  // The player's builder fills the hand models; without them the panel still works on its own.
  years.leftHand = context.leftHands;
  years.rightHand = context.rightHands;
  years.handsSprite = config.handsSprite;
  years.firstImage = &first;
  years.SecondImage = &second;
  years.yearTextFirst = &firstYear;
  years.yearTextSecond = &secondYear;
  years.HandsSlider = &slider;
}
