#pragma once
// Colour helpers for interface graphics (images, text labels): each replaces one channel of the
// graphic's colour and writes it back, so a fade can touch alpha alone.
#include "engine/ui/Graphic.h"

namespace Korvel::Helpers {

class UIExtensions {
 public:
  UIExtensions() = delete;

  static void SetColorR(engine::Graphic& m, float r);
  static void SetColorG(engine::Graphic& m, float g);
  static void SetColorB(engine::Graphic& m, float b);
  static void SetColorA(engine::Graphic& m, float a);
};

}  // namespace Korvel::Helpers
