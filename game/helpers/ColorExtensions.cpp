/*
 * Each function builds a new colour from by-value arguments, so the caller's colour stays
 * unchanged, and channel values are passed on without being clamped to a range.
 */
#include "game/helpers/ColorExtensions.h"

namespace Korvel::Helpers {

using engine::Color;

Color ColorExtensions::SetR(Color c, float r) { return {r, c.g, c.b, c.a}; }
Color ColorExtensions::SetG(Color c, float g) { return {c.r, g, c.b, c.a}; }
Color ColorExtensions::SetB(Color c, float b) { return {c.r, c.g, b, c.a}; }
Color ColorExtensions::SetA(Color c, float a) { return {c.r, c.g, c.b, a}; }
Color ColorExtensions::ChangeColorExceptA(Color c, Color refColor) { return {refColor.r, refColor.g, refColor.b, c.a}; }

}  // namespace Korvel::Helpers
