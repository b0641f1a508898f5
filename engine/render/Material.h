#pragma once
// A material asset: the main colour, the main texture and its offset and scale, plus any other named colour
// or texture-offset property a shader may read. Materials are shared assets held by std::shared_ptr; a
// change to one shows on every renderer that shares it (see Renderer::material() for a private copy).
// The main properties answer to their shader names: "_Color" is `color`, "_MainTex" is `mainTexture` with
// `mainTextureOffset`/`mainTextureScale`.
#include "engine/math/Math.h"

#include <map>
#include <memory>
#include <string>

namespace engine {

class Material {
 public:
  Material() = default;
  explicit Material(std::string materialName, Color mainColor = Color::White(), std::string texture = {})
      : name(std::move(materialName)), color(mainColor), mainTexture(std::move(texture)) {}

  std::string name;
  Color color = Color::White();
  std::string mainTexture;  // texture id; empty = untextured
  Vector2 mainTextureOffset{0, 0};
  Vector2 mainTextureScale{1, 1};

  // Named properties. An unknown colour reads as white and an unknown offset as (0, 0) until it is set.
  void SetColor(const std::string& property, const Color& value);
  Color GetColor(const std::string& property) const;
  void SetTextureOffset(const std::string& property, const Vector2& value);
  Vector2 GetTextureOffset(const std::string& property) const;

  static constexpr const char* kColor = "_Color";
  static constexpr const char* kMainTex = "_MainTex";

 private:
  std::map<std::string, Color> colors_;
  std::map<std::string, Vector2> textureOffsets_;
};

using MaterialRef = std::shared_ptr<Material>;

}  // namespace engine
