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
};

}  // namespace engine
