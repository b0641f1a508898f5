#pragma once
// The pixel size a best-fit label is drawn at: its own size, shrunk by a tenth at a time (down to 4 px) until
// every line fits its box. Fitting measures the text at several sizes, so the answer is kept on the label
// beside what it was fitted for, and a label is measured again only when its text, font, font size or box
// (or the scale it is drawn at) changes. No GL here.
#include "engine/math/Math.h"

#include <string>
#include <vector>

namespace engine {
class Text;
}

namespace engine::gl {

// What fitting needs of the fonts, in atlas pixels (TextCache remembers each answer).
class TextMetrics {
 public:
  virtual ~TextMetrics() = default;
  virtual int MeasureWidth(const std::string& font, int pixelSize, const std::string& line) = 0;
  virtual int LineSkip(const std::string& font, int pixelSize) = 0;
};

// `lines`: the label's text split at its line breaks; `startPixels`: its font size in atlas pixels;
// `unitsPerPixel`: the label's local units an atlas pixel spans; `box`: its rectangle's size in local units.
int FittedPixelSize(const Text& text, const std::vector<std::string>& lines, int startPixels, float unitsPerPixel,
                    Vector2 box, TextMetrics& metrics);

}  // namespace engine::gl
