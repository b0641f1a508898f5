/*
 * Assembles small interface pieces out of rectangles, images and labels. Stretch makes the
 * rectangle, Picture and Label put an image or text on one, and PushButton, Bar and IconImage
 * combine these into a parent with a child object. Callers get back the component they are most
 * likely to go on setting up, such as the Button whose click listener they add.
 */
#include "game/scenes/CardUiParts.h"

#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "game/scenes/UiParts.h"
#include "game/scenes/UiRect.h"

using namespace engine;

SceneObject& Stretch(Scene& s, const std::string& name, Transform& parent, Vector2 anchorMin, Vector2 anchorMax) {
  // With zero offset and zero size the anchors alone decide the rectangle, so it follows its
  // parent. For example, anchors from {0.06, 0.05} to {0.94, 0.25} in a 400 by 480 parent give 352
  // by 96.
  return UiRect(s, name, parent, anchorMin, anchorMax, {0, 0}, {0, 0});
}

Image& Picture(SceneObject& o, Color color, const std::string& sprite, bool raycastTarget) {
  Image& img = AddImage(o, sprite, color, raycastTarget);
  // Other sprites keep the type AddImage gave them, which is why Bar sets Sliced itself for its
  // two slider sprites.
  if (sprite == "button" || sprite == "pill") img.type = Image::Type::Sliced;
  return img;
}

Text& Label(Scene& s, const std::string& name, Transform& parent, Vector2 anchorMin, Vector2 anchorMax, int size,
            const std::string& text, Color color) {
  return AddLabel(Stretch(s, name, parent, anchorMin, anchorMax), text, size, color);
}

Button& PushButton(Scene& s, const std::string& name, Transform& parent, Vector2 anchorMin, Vector2 anchorMax,
                   const std::string& caption, Color color, int fontSize) {
  SceneObject& o = Stretch(s, name, parent, anchorMin, anchorMax);
  // The picture has to take presses here, against Picture's default, or the button would have
  // nothing to be hit on.
  Picture(o, color, "button", true);
  Label(s, name + "Label", o.transform(), {0, 0}, {1, 1}, fontSize, caption);
  return o.AddComponent<Button>();
}

Slider& Bar(Scene& s, const std::string& name, Transform& parent, Vector2 anchorMin, Vector2 anchorMax, Color fill) {
  SceneObject& bar = Stretch(s, name, parent, anchorMin, anchorMax);
  Picture(bar, Color(0, 0, 0, 0.5f), "sliderBackground").type = Image::Type::Sliced;
  SceneObject& fillObject = Stretch(s, "Fill", bar.transform(), {0, 0}, {1, 1});
  Picture(fillObject, fill, "sliderFill").type = Image::Type::Sliced;
  Slider& slider = bar.AddComponent<Slider>();
  // The bar is display only: code sets its value and the player cannot drag it.
  slider.interactable = false;
  slider.fillRect = &RectTransform::Ensure(fillObject);
  return slider;
}

Image& IconImage(Scene& s, const std::string& name, Transform& parent, Vector2 anchorMin, Vector2 anchorMax,
                 int glyphSize) {
  SceneObject& o = Stretch(s, name, parent, anchorMin, anchorMax);
  Image& img = Picture(o, Color::Black());
  // The glyph is a child covering the whole tile, and its text starts out empty.
  Label(s, name + "Glyph", o.transform(), {0, 0}, {1, 1}, glyphSize);
  return img;
}

