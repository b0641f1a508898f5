/*
 * Paints an icon as two parts, the tile image and the first Text below it, and gives both the same
 * alpha.
 */
#include "game/cards/CardIcon.h"

#include "engine/ComponentApi.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"

namespace Korvel::Cards {

engine::Text* CardIconGlyph(engine::Image& image) {
  return image.gameObject().GetComponentInChildren<engine::Text>(true);
}

void ShowCardIcon(engine::Image& image, const CardIcon& icon) {
  // Read before the tile colour is replaced, since the background brings its own alpha; an icon
  // hidden at 0 stays hidden.
  const float alpha = image.color.a;
  image.color = icon.background;
  image.color.a = alpha;
  if (engine::Text* glyph = CardIconGlyph(image)) {
    glyph->text = icon.glyph;
    glyph->color = icon.color;
    glyph->color.a = alpha;
  }
}

void SetCardIconAlpha(engine::Image& image, float alpha) {
  image.color.a = alpha;
  if (engine::Text* glyph = CardIconGlyph(image)) glyph->color.a = alpha;
}

}  // namespace Korvel::Cards
