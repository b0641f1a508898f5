#pragma once
// Turns the scene's interface into triangles for the renderer: every root Canvas in sortingOrder (at equal
// order the earlier created first), each tree depth-first in hierarchy order, images and text labels of
// active objects with enabled components. Screen-space vertices are in pixels (origin bottom left); the
// free-standing labels and images out in the world are meshed separately, in world units.
// Every vertex says which atlas it samples (sprites or text) so a whole canvas is one draw call and the
// hierarchy order survives. What lies under a RectMask is clipped to it here, on the CPU (see UiClip), so
// masks cost no draw calls. Images under a button that is not interactable are marked to be drawn grey.
// No GL here.
#include "engine/math/Math.h"
#include "engine/render/gl/SpriteAtlas.h"
#include "engine/render/gl/TextCache.h"
#include "engine/ui/RectTransform.h"

#include <set>
#include <string>
#include <vector>

namespace engine {
class Scene;
class Transform;
class Image;
class Text;
}  // namespace engine

namespace engine::gl {

struct UiVertex {
  Vector3 position;
  Vector2 uv;
  Color color;
  float textAtlas;  // 0: sprite atlas, 1: text atlas
  float greyed;     // 1: drawn desaturated (a disabled control)
  // How bright a greyed control is, as a share of its luminance. It travels with the vertex, beside the two
  // flags, so that the interface shader's inputs have the shapes of the world shader's (see GlRenderer).
  float greyLevel = 0.75f;
};

class UiMesher {
 public:
  // Pixels a world-space label is rasterized at per em: sharp enough up close, cheap in the atlas.
  static constexpr int kWorldTextPixels = 64;

  UiMesher(const SpriteAtlas& sprites, TextCache& text) : sprites_(sprites), text_(text) {}

  // Both return false when the text atlas ran out of room part-way (the caller clears it and calls again).
  bool MeshCanvases(Scene& scene, std::vector<UiVertex>& out);
  bool MeshWorldGraphics(Scene& scene, std::vector<UiVertex>& out);

  // Quads of one image / label with the given local-to-output matrix (screen pixels or world units).
  void MeshImage(const Image& image, const Matrix4& toOutput, bool greyed, std::vector<UiVertex>& out);
  void MeshText(const Text& text, const Matrix4& toOutput, bool screenSpace, std::vector<UiVertex>& out);

 private:
  // `clip`: the overlap of the masks above, in screen pixels; null when none.
  void Walk(Transform& t, bool greyed, const UIRect* clip, std::vector<UiVertex>& out);
  const SpriteInfo& Sprite(const std::string& id);

  const SpriteAtlas& sprites_;
  TextCache& text_;
  std::set<std::string> reportedSprites_;  // unknown sprite ids already logged once
  bool full_ = false;
};

}  // namespace engine::gl
