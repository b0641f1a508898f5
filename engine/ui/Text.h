#pragma once
// A text label on a canvas: the text, its font size in canvas units, its colour and its alignment in the
// rectangle. bestFit (shrinking the text to fit) is off unless the designer turns it on.
#include "engine/ui/Graphic.h"

#include <string>

namespace engine {

enum class TextAnchor {
  UpperLeft,
  UpperCenter,
  UpperRight,
  MiddleLeft,
  MiddleCenter,
  MiddleRight,
  LowerLeft,
  LowerCenter,
  LowerRight,
};

class Text final : public Graphic {
 public:
  std::string text;
  std::string font = "DejaVuSans";
  int fontSize = 14;
  TextAnchor alignment = TextAnchor::UpperLeft;
  bool bestFit = false;

  // The renderer's memo for a best-fit label: what it was last fitted for and the pixel size that fitted.
  // Shrinking to fit measures the text at several sizes, so it is done again only when one of these changes.
  struct FitMemo {
    std::string text;
    std::string font;
    int fontSize = 0;
    int startPixels = 0;
    float boxWidth = 0, boxHeight = 0, unitsPerPixel = 0;
    int pixelSize = 0;  // 0: not fitted yet
  };
  mutable FitMemo fitMemo;
};

}  // namespace engine
