#pragma once
// A card's picture, drawn by the game: one glyph of the interface font in its colour on a coloured tile.
// Card icons live in the catalogue as data, so new cards need no new art in the sprite atlas.
//
// An icon image is a UI Image (the tile) whose first Text below it is the glyph. Showing an icon sets both;
// an image without a glyph label still shows the tile.
#include "engine/math/Math.h"

#include <string>

namespace engine {
class Image;
class Text;
}

namespace Korvel::Cards {

struct CardIcon {
  std::string glyph;                               // one or two characters of UTF-8
  engine::Color color = engine::Color::White();    // the glyph
  engine::Color background = engine::Color::Black();  // the tile
};

// Shows `icon` on the icon image `image` (tile colour and glyph), keeping the image's current alpha.
void ShowCardIcon(engine::Image& image, const CardIcon& icon);
// Sets the alpha of the tile and of its glyph: 0 hides an empty slot's icon, 1 shows it.
void SetCardIconAlpha(engine::Image& image, float alpha);
// The glyph label of an icon image, or null.
engine::Text* CardIconGlyph(engine::Image& image);

}  // namespace Korvel::Cards
