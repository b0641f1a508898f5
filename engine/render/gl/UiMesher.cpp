/*
 * Turns the scene's images and labels into one list of coloured, textured triangles. MeshCanvases
 * walks each root canvas depth first, so parents come before children and later triangles draw on
 * top; MeshWorldGraphics handles graphics that belong to no canvas. Both pass components to
 * MeshImage and MeshText, which append to the caller's list. They share full_, which MeshText sets
 * when the text atlas runs out of room and which turns the result false.
 */
#include "engine/render/gl/UiMesher.h"

#include "engine/ComponentApi.h"
#include "engine/core/Log.h"
#include "engine/render/gl/LabelFit.h"
#include "engine/render/gl/UiClip.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectMask.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"

#include <algorithm>
#include <cmath>
#include <sstream>

namespace engine::gl {

namespace {

struct Corner {
  Vector2 local;
  Vector2 uv;
};

// Flattening drops the depth a canvas element's transform may carry; world graphics keep theirs.
Vector3 Apply(const Matrix4& m, Vector2 p, bool flatten) {
  Vector3 out = Vector3(m * Vector4(p.x, p.y, 0, 1));
  if (flatten) out.z = 0;
  return out;
}

void PushTriangle(std::vector<UiVertex>& out, const Matrix4& m, bool flatten, const Corner& a, const Corner& b,
                  const Corner& c, Color color, float textAtlas, float greyed) {
  for (const Corner* k : {&a, &b, &c})
    out.push_back({Apply(m, k->local, flatten), k->uv, color, textAtlas, greyed});
}

// An axis-aligned quad of the local rectangle [p0, p1] with uvs [uv0, uv1].
void PushQuad(std::vector<UiVertex>& out, const Matrix4& m, bool flatten, Vector2 p0, Vector2 p1, Vector2 uv0,
              Vector2 uv1, Color color, float textAtlas, float greyed) {
  // Empty or inverted quads are dropped, which also removes the collapsed cells of a sliced image.
  if (p1.x - p0.x <= 0 || p1.y - p0.y <= 0) return;
  const Corner a{p0, uv0}, b{{p1.x, p0.y}, {uv1.x, uv0.y}}, c{p1, uv1}, d{{p0.x, p1.y}, {uv0.x, uv1.y}};
  PushTriangle(out, m, flatten, a, b, c, color, textAtlas, greyed);
  PushTriangle(out, m, flatten, a, c, d, color, textAtlas, greyed);
}

// Maps 0..1 within the sprite to its place in the atlas, each axis on its own.
Vector2 LerpUv(const SpriteInfo& s, Vector2 t) { return s.uvMin + (s.uvMax - s.uvMin) * t; }

// How many output units one local unit spans along the local y axis.
float ScaleY(const Matrix4& m) { return glm::length(Vector3(m[1])); }

// Looks at the object itself and its ancestors, without asking whether a canvas is enabled, so a
// graphic under a disabled canvas does not turn into a world graphic.
bool Canvasless(const Transform& t) {
  for (const Transform* p = &t; p; p = p->parent())
    if (p->gameObject().GetComponent<Canvas>()) return false;
  return true;
}

}  // namespace

const SpriteInfo& UiMesher::Sprite(const std::string& id) {
  if (id.empty()) return sprites_.white();
  if (const SpriteInfo* s = sprites_.Find(id)) return *s;
  // insert reports true only the first time, so an unknown id is logged once, not at every
  // meshing.
  if (reportedSprites_.insert(id).second)
    Log::Warning("UI: unknown sprite \"{}\", drawn as a plain rectangle", id);
  return sprites_.white();
}

// Appends to `out` without emptying it. On false some lines are missing, and once the text atlas
// is cleared the uvs already written are stale, so the list has to be built again from the start.
bool UiMesher::MeshCanvases(Scene& scene, std::vector<UiVertex>& out) {
  full_ = false;
  std::vector<Canvas*> roots;
  for (Canvas* c : scene.FindObjectsOfType<Canvas>())
    if (c->enabled() && c->isRootCanvas()) roots.push_back(c);
  // Higher sortingOrder comes later and so on top; the stable sort keeps canvases of equal order
  // in the order they were found.
  std::stable_sort(roots.begin(), roots.end(),
                   [](const Canvas* a, const Canvas* b) { return a->sortingOrder < b->sortingOrder; });
  for (Canvas* c : roots) Walk(c->transform(), false, nullptr, out);
  return !full_;
}

bool UiMesher::MeshWorldGraphics(Scene& scene, std::vector<UiVertex>& out) {
  full_ = false;
  for (Graphic* g : scene.FindObjectsOfType<Graphic>()) {
    if (!g->enabled() || !g->rectTransform().isFreeStanding() || !Canvasless(g->transform())) continue;
    const Matrix4& m = g->transform().localToWorldMatrix();
    if (auto* image = dynamic_cast<Image*>(g)) MeshImage(*image, m, false, out);
    if (auto* text = dynamic_cast<Text*>(g)) MeshText(*text, m, false, out);
  }
  return !full_;
}

// `greyed` and `clip` are passed by value, so a change made here reaches this object and its
// descendants but not its siblings. An inactive object ends the walk for its whole subtree.
void UiMesher::Walk(Transform& t, bool greyed, const UIRect* clip, std::vector<UiVertex>& out) {
  SceneObject& object = t.gameObject();
  if (!object.activeInHierarchy()) return;
  if (const Button* b = object.GetComponent<Button>(); b && b->enabled() && !b->interactable) greyed = true;
  UIRect masked;
  if (const RectMask* mask = RectMask::EnabledOn(object)) {
    masked = clip ? Intersect(*clip, mask->ScreenClipRect()) : mask->ScreenClipRect();
    // Points at a local, which is fine because the recursive calls that use it finish before this
    // one returns.
    clip = &masked;
  }
  const Matrix4& m = t.localToWorldMatrix();
  const size_t first = out.size();
  for (const auto& component : object.components()) {
    if (!component->IsAlive() || !component->enabled()) continue;
    if (auto* image = dynamic_cast<const Image*>(component.get())) {
      // An image never draws outside its rectangle: one wholly outside the clip costs no vertices.
      if (clip && Intersect(*clip, image->rectTransform().ScreenRect()).width <= 0) continue;
      MeshImage(*image, m, greyed, out);
    }
    // Labels get no grey flag, so text under a button that is not interactable keeps its own
    // colour.
    if (auto* text = dynamic_cast<const Text*>(component.get())) MeshText(*text, m, true, out);
  }
  // Clips only this object's own triangles, before the children add theirs; each child clips with
  // its own, possibly smaller, rectangle.
  if (clip && out.size() > first) ClipTriangles(out, first, *clip);
  for (Transform* child : t.children()) Walk(*child, greyed, clip, out);
}

void UiMesher::MeshImage(const Image& image, const Matrix4& m, bool greyed, std::vector<UiVertex>& out) {
  if (image.color.a <= 0) return;  // invisible catchers of taps cost nothing to draw
  const SpriteInfo& s = Sprite(image.sprite);
  const bool flatten = image.rectTransform().canvas() != nullptr;
  UIRect r = image.rectTransform().rect();
  const float grey = greyed ? 1.f : 0.f;
  const Color color{image.color.r * s.tint.r, image.color.g * s.tint.g, image.color.b * s.tint.b,
                    image.color.a * s.tint.a};

  // Shrinks the longer side around the centre: a 64 x 64 sprite in a 200 x 100 rectangle is drawn
  // 100 x 100, inset by 50 on the left and right.
  if (image.preserveAspect && image.type != Image::Type::Sliced && s.width > 0 && s.height > 0 && r.width > 0 &&
      r.height > 0) {
    const float aspect = static_cast<float>(s.width) / static_cast<float>(s.height);
    const Vector2 c = r.center();
    if (r.width / r.height > aspect) r.width = r.height * aspect;
    else r.height = r.width / aspect;
    r.x = c.x - r.width * 0.5f;
    r.y = c.y - r.height * 0.5f;
  }
  const Vector2 p0 = r.min(), p1 = r.max();

  switch (image.type) {
    case Image::Type::Simple:
      PushQuad(out, m, flatten, p0, p1, s.uvMin, s.uvMax, color, 0, grey);
      return;
    case Image::Type::Sliced: {
      // Borders keep their size in canvas units; a rectangle too small for them shrinks them evenly.
      float l = s.border.x, b = s.border.y, rr = s.border.z, t = s.border.w;
      // Borders of 10 + 10 in a width of 15 give a factor of 0.75, so each is drawn 7.5 wide and
      // the middle column vanishes. The test for a positive sum prevents a division by zero.
      const float fitX = l + rr > r.width && l + rr > 0 ? r.width / (l + rr) : 1.f;
      const float fitY = b + t > r.height && b + t > 0 ? r.height / (b + t) : 1.f;
      l *= fitX, rr *= fitX, b *= fitY, t *= fitY;
      const float xs[4] = {p0.x, p0.x + l, p1.x - rr, p1.x};
      const float ys[4] = {p0.y, p0.y + b, p1.y - t, p1.y};
      const float w = static_cast<float>(std::max(1, s.width)), h = static_cast<float>(std::max(1, s.height));
      // The uvs use the unshrunk borders, so a squeezed corner still shows its whole picture. A
      // 32-pixel sprite with borders of 8 is cut at 0.25 and 0.75.
      const float us[4] = {0, s.border.x / w, 1 - s.border.z / w, 1};
      const float vs[4] = {0, s.border.y / h, 1 - s.border.w / h, 1};
      for (int j = 0; j < 3; ++j)
        for (int i = 0; i < 3; ++i)
          PushQuad(out, m, flatten, {xs[i], ys[j]}, {xs[i + 1], ys[j + 1]}, LerpUv(s, {us[i], vs[j]}),
                   LerpUv(s, {us[i + 1], vs[j + 1]}), color, 0, grey);
      return;
    }
  }
}

void UiMesher::MeshText(const Text& text, const Matrix4& m, bool screenSpace, std::vector<UiVertex>& out) {
  if (text.text.empty() || text.color.a <= 0 || text.fontSize <= 0 || !text_.isOpen()) return;
  const UIRect r = text.rectTransform().rect();
  // Local units per atlas pixel: on screen one pixel per screen pixel, so labels stay crisp at any scale.
  const float scale = ScaleY(m);
  if (scale <= 0) return;
  const float unitsPerPixel = screenSpace ? 1.f / scale : text.fontSize / static_cast<float>(kWorldTextPixels);
  // On screen, font size 20 at scale 1.5 gives 30 pixels; in the world the division always comes
  // back to kWorldTextPixels, whatever the font size.
  int pixelSize = std::max(1, static_cast<int>(std::lround(text.fontSize / unitsPerPixel)));

  std::vector<std::string> lines;
  std::stringstream stream(text.text);
  for (std::string line; std::getline(stream, line);) lines.push_back(line);
  // getline yields no empty line after a final newline, so "a\n" needs its second line added here
  // to count in the block's height.
  if (!text.text.empty() && text.text.back() == '\n') lines.emplace_back();

  if (text.bestFit) pixelSize = FittedPixelSize(text, lines, pixelSize, unitsPerPixel, {r.width, r.height}, text_);
  // Read after fitting, since the final pixel size decides the spacing.
  const float lineSkip = text_.LineSkip(text.font, pixelSize) * unitsPerPixel;
  const float blockHeight = lineSkip * static_cast<float>(lines.size());
  // Relies on the enum running row by row from the upper left: value 5 gives column 2 and row 1,
  // middle right.
  const int a = static_cast<int>(text.alignment);
  const int column = a % 3, row = a / 3;  // column: left, centre, right; row: upper, middle, lower
  // The upper edge of the first line; y grows upward, so a block 40 high centred on 50 starts at
  // 70 and ends at 30.
  float top = row == 0 ? r.y + r.height : row == 1 ? r.center().y + blockHeight * 0.5f : r.y + blockHeight;
  const bool flatten = screenSpace;

  for (const auto& line : lines) {
    bool full = false;
    const TextLine* entry = text_.Acquire(text.font, pixelSize, line, full);
    // The loop goes on after a full atlas, since lines already cached can still be found.
    if (full) full_ = true;
    if (entry && entry->width > 0) {
      const float w = entry->width * unitsPerPixel, h = entry->height * unitsPerPixel;
      float x = column == 0 ? r.x : column == 1 ? r.center().x - w * 0.5f : r.x + r.width - w;
      Vector2 p0{x, top - h};
      if (screenSpace) {
        // Land the glyphs on whole screen pixels, or they blur.
        const Vector3 at = Apply(m, p0, true);
        const Vector3 snapped = glm::round(at);
        // The correction is in screen pixels and p0 in local units: a shift of -0.4 pixels at 0.5
        // units per pixel moves p0 by -0.2.
        p0 += Vector2(snapped - at) * unitsPerPixel;
      }
      PushQuad(out, m, flatten, p0, p0 + Vector2(w, h), entry->uvMin, entry->uvMax, text.color, 1, 0);
    }
    // Moves down even when nothing was drawn, so blank lines keep their space.
    top -= lineSkip;
  }
}

}  // namespace engine::gl
