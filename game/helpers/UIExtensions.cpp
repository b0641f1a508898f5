/*
 * Each setter writes straight into one channel of the graphic's own colour field and does not
 * clamp the value.
 */
#include "game/helpers/UIExtensions.h"

namespace Korvel::Helpers {

void UIExtensions::SetColorR(engine::Graphic& m, float r) { m.color.r = r; }
void UIExtensions::SetColorG(engine::Graphic& m, float g) { m.color.g = g; }
void UIExtensions::SetColorB(engine::Graphic& m, float b) { m.color.b = b; }
void UIExtensions::SetColorA(engine::Graphic& m, float a) { m.color.a = a; }

}  // namespace Korvel::Helpers
