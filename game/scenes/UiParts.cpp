/*
 * Makes the basic UI pieces, each by adding components to an object that UiRect has placed. The
 * larger helpers are built from the smaller: AddButton uses AddImage and AddText, and AddText uses
 * AddLabel.
 */
#include "game/scenes/UiParts.h"

#include "game/scenes/UiRect.h"

using namespace engine;

// The anchors reach from corner to corner with no added size, so the panel follows its parent when
// that is resized.
SceneObject& FullScreen(Scene& s, const std::string& name, Transform& parent) {
  return UiRect(s, name, parent, {0, 0}, {1, 1}, {0, 0}, {0, 0});
}

Image& AddImage(SceneObject& o, const std::string& sprite, Color color, bool raycastTarget) {
  Image& img = o.AddComponent<Image>();
  img.sprite = sprite;
  img.color = color;
  img.raycastTarget = raycastTarget;
  return img;
}

Text& AddLabel(SceneObject& o, const std::string& text, int size, Color color) {
  Text& t = o.AddComponent<Text>();
  t.text = text;
  t.fontSize = size;
  t.color = color;
  t.alignment = TextAnchor::MiddleCenter;
  t.raycastTarget = false;
  return t;
}

Text& AddText(Scene& s, const std::string& name, Transform& parent, const std::string& text, int size,
              Vector2 position, Vector2 box, Color color) {
  // Both anchors are the same point, so `box` is the label's full size and doesn't stretch with
  // the parent.
  return AddLabel(UiRect(s, name, parent, {0.5f, 0.5f}, {0.5f, 0.5f}, position, box), text, size, color);
}

Button& AddButton(Scene& s, const std::string& name, Transform& parent, Vector2 position, Vector2 size,
                  const std::string& label, Color color) {
  SceneObject& o = UiRect(s, name, parent, {0.5f, 0.5f}, {0.5f, 0.5f}, position, size);
  // The image has to take raycasts, since the label on top of it takes none.
  AddImage(o, "button", color, true).type = Image::Type::Sliced;
  // The label gets the button's full size, which centres its text on the button.
  AddText(s, name + "Label", o.transform(), label, 220, {0, 0}, size);
  return o.AddComponent<Button>();
}
