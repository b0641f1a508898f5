/*
 * Keeps named properties in maps, but routes the two main names to the public fields, so access by
 * name and by field share one value.
 */
#include "engine/render/Material.h"

namespace engine {

void Material::SetColor(const std::string& property, const Color& value) {
  if (property == kColor) {
    color = value;
    return;
  }
  colors_[property] = value;
}

Color Material::GetColor(const std::string& property) const {
  if (property == kColor) return color;
  auto it = colors_.find(property);
  // Looks up with find, so reading an unknown name adds no entry to the map.
  return it != colors_.end() ? it->second : Color::White();
}

void Material::SetTextureOffset(const std::string& property, const Vector2& value) {
  if (property == kMainTex) {
    mainTextureOffset = value;
    return;
  }
  textureOffsets_[property] = value;
}

Vector2 Material::GetTextureOffset(const std::string& property) const {
  if (property == kMainTex) return mainTextureOffset;
  auto it = textureOffsets_.find(property);
  return it != textureOffsets_.end() ? it->second : Vector2(0, 0);
}

}  // namespace engine
