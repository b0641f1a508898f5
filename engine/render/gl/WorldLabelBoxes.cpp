/*
 * Meshes each free-standing label into a throwaway list of quads, then projects every vertex
 * through the main camera and keeps the extremes. Open has to succeed before Measure returns
 * anything.
 */
#include "engine/render/gl/WorldLabelBoxes.h"

#include "engine/ComponentApi.h"
#include "engine/render/Camera.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Text.h"

#include <algorithm>

namespace engine::gl {

bool WorldLabelBoxes::Open(const std::string& fontDirectory) { return text_.Open(fontDirectory); }

std::vector<WorldLabelBox> WorldLabelBoxes::Measure(Scene& scene) {
  std::vector<WorldLabelBox> boxes;
  Camera* camera = Camera::main();
  if (!camera || &camera->scene() != &scene || !text_.isOpen()) return boxes;
  // The second pass starts from an emptied atlas; labels that still give no quads are left out of
  // the result.
  for (int attempt = 0; attempt < 2; ++attempt) {
    boxes.clear();
    bool lost = false;
    for (Text* label : scene.FindObjectsOfType<Text>()) {
      if (!label->enabled() || !label->rectTransform().isFreeStanding() || label->text.empty()) continue;
      if (label->GetComponentInParent<Canvas>()) continue;
      std::vector<UiVertex> quads;
      mesher_.MeshText(*label, label->transform().localToWorldMatrix(), false, quads);
      // A label with text that gave no glyphs found the atlas full: start it afresh and measure again.
      if (quads.empty() && label->color.a > 0 && label->fontSize > 0) lost = true;
      if (quads.empty()) continue;
      // The bounds start inverted, so the first vertex replaces both: a point at x 300 gives min.x
      // and max.x 300.
      WorldLabelBox box{label, Vector2(1e30f), Vector2(-1e30f)};
      bool behind = false;
      for (const UiVertex& v : quads) {
        const Vector3 p = camera->WorldToScreenPoint(v.position);
        // One vertex at or behind the camera's plane rules out the whole label.
        behind |= p.z <= 0;
        box.min = glm::min(box.min, Vector2(p));
        box.max = glm::max(box.max, Vector2(p));
      }
      if (!behind) boxes.push_back(box);
    }
    if (!lost) break;
    text_.Clear();
  }
  return boxes;
}

}  // namespace engine::gl
