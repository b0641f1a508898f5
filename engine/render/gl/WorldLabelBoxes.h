#pragma once
// Where the labels out in the world land on the screen, laid out exactly as the renderer lays them out (the
// same fonts, sizes and fitting): the rectangle their glyphs cover in screen pixels (origin bottom left), seen
// by the main camera over the world's screen. It lets a check from outside the program see whether two
// labels run into each other. Keeps its own copy of the fonts and touches no GL.
#include "engine/render/gl/SpriteAtlas.h"
#include "engine/render/gl/TextCache.h"
#include "engine/render/gl/UiMesher.h"

#include <string>
#include <vector>

namespace engine {
class Scene;
class Text;
}  // namespace engine

namespace engine::gl {

struct WorldLabelBox {
  const Text* label = nullptr;
  Vector2 min{0, 0};
  Vector2 max{0, 0};
};

class WorldLabelBoxes {
 public:
  WorldLabelBoxes() : mesher_(sprites_, text_) {}
  // The folder holding DejaVuSans.ttf; false (after the font cache's own log line) without it.
  bool Open(const std::string& fontDirectory);
  // Every active label in the world with glyphs wholly in front of the main camera; none without one.
  std::vector<WorldLabelBox> Measure(Scene& scene);

 private:
  SpriteAtlas sprites_;  // unused by text; the mesher wants one
  TextCache text_;
  UiMesher mesher_;
};

}  // namespace engine::gl
