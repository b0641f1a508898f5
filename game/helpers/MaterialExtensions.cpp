/*
 * Recolours materials in place through one shared selector: both public functions pass it a
 * lambda, and it decides which materials the lambda runs on. Materials are held by shared pointer,
 * so a change shows wherever the same material is used.
 */
#include "game/helpers/MaterialExtensions.h"

namespace Korvel::Helpers {

namespace {
// The materials an index chooses: all of them for -1, one for a valid index, none otherwise.
template <class F>
void ForChosen(const std::vector<std::shared_ptr<engine::Material>>& materials, int index, F&& apply) {
  if (index == -1) {
    for (const auto& m : materials)
      if (m) apply(*m);
    return;
  }
  // The -1 case has already returned, so other negative values are rejected before the cast to
  // unsigned.
  if (index < 0 || static_cast<size_t>(index) >= materials.size()) return;
  if (const auto& m = materials[static_cast<size_t>(index)]) apply(*m);
}
}  // namespace

void MaterialExtensions::ChangeColor(const std::vector<std::shared_ptr<engine::Material>>& materials,
                                     engine::Color c, int index) {
  ForChosen(materials, index, [&](engine::Material& m) { m.color = c; });
}

void MaterialExtensions::ColorLerp(const std::vector<std::shared_ptr<engine::Material>>& materials,
                                   engine::Color endColor, float t, std::optional<engine::Color> fromColor,
                                   int index) {
  t = engine::Mathf::Clamp01(t);
  ForChosen(materials, index, [&](engine::Material& m) {
    // Without fromColor the start is the current colour, so repeated calls compound: from 0
    // towards 1 with t 0.5, a channel becomes 0.5, then 0.75.
    const engine::Color start = fromColor.value_or(m.color);
    m.color = {start.r + (endColor.r - start.r) * t, start.g + (endColor.g - start.g) * t,
               start.b + (endColor.b - start.b) * t, start.a + (endColor.a - start.a) * t};
  });
}

}  // namespace Korvel::Helpers
