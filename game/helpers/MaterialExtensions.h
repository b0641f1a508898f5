#pragma once
// Colour helpers over a set of materials (a model's material slots).
#include "engine/math/Math.h"
#include "engine/render/Material.h"

#include <memory>
#include <optional>
#include <vector>

namespace Korvel::Helpers {

class MaterialExtensions {
 public:
  MaterialExtensions() = delete;

  // index -1: every material gets main colour `c`; otherwise only materials[index]. An index outside the
  // list and empty slots are left alone.
  static void ChangeColor(const std::vector<std::shared_ptr<engine::Material>>& materials, engine::Color c,
                          int index = -1);
  // t is clamped to [0, 1]. Each chosen material (all with index -1, else materials[index]) gets
  // start + (endColor - start) * t on all four channels, where start is `fromColor` when given, else the
  // material's current main colour.
  static void ColorLerp(const std::vector<std::shared_ptr<engine::Material>>& materials, engine::Color endColor,
                        float t, std::optional<engine::Color> fromColor = std::nullopt, int index = -1);
};

}  // namespace Korvel::Helpers
