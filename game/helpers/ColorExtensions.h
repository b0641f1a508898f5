#pragma once
// Colour helpers: copies of a colour with one channel changed.
#include "engine/math/Math.h"

namespace Korvel::Helpers {

class ColorExtensions {
 public:
  ColorExtensions() = delete;

  static engine::Color SetR(engine::Color c, float r);
  static engine::Color SetG(engine::Color c, float g);
  static engine::Color SetB(engine::Color c, float b);
  static engine::Color SetA(engine::Color c, float a);
  // The hue of `refColor` with the alpha of `c`, so a fading graphic can change colour mid-fade.
  static engine::Color ChangeColorExceptA(engine::Color c, engine::Color refColor);
};

}  // namespace Korvel::Helpers
