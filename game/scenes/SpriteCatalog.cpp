/*
 * Checks the sprite file and turns it into one sheet of recipes plus the set of names that Has
 * answers from. Read handles the sprites in file order, because a tinted copy may refer only to a
 * sprite painted before it; painted ones go down through layers to lists of shapes. Every reader
 * reports a bad value on the node that holds it, so the message points at the exact field. The
 * sheet is filled through a local pointer and placed in the catalogue only when complete.
 */
#include "game/scenes/SpriteCatalog.h"

#include "game/scenes/AssetFile.h"

#include <fmt/format.h>

#include <algorithm>

namespace {

using engine::SpriteShape;

// Sprites are small pictures; coordinates may reach a little past their edges (a shape cut by the border).
constexpr int kMaxSide = 512;
constexpr float kReach = 2048;

// One range for every position: a sprite is at most 512 pixels a side, so 2048 leaves room on both
// sides of it.
float Coordinate(const AssetNode& node) { return node.FloatInRange(-kReach, kReach); }

engine::Vector2 Point(const AssetNode& node) {
  if (!node.json().is_array() || node.size() != 2) node.Fail("a point [x, y] in pixels of the sprite");
  return {Coordinate(node.At(0)), Coordinate(node.At(1))};
}

// The kind is given by which key is present, and that key's value holds the main geometry: a
// centre, two end points, a list of corners or a limit. Each case then names the keys its kind
// allows, so a "width" on a circle fails instead of being ignored. A new kind needs a row in the
// table, a mention in the expected text and, unless it is a half plane, its own case.
SpriteShape ReadShape(const AssetNode& node) {
  struct KindName {
    const char* key;
    SpriteShape::Kind kind;
  };
  static constexpr KindName kKinds[] = {
      {"circle", SpriteShape::Kind::Circle}, {"box", SpriteShape::Kind::Box},         {"segment", SpriteShape::Kind::Segment},
      {"ring", SpriteShape::Kind::Ring},     {"polygon", SpriteShape::Kind::Polygon}, {"above", SpriteShape::Kind::Above},
      {"below", SpriteShape::Kind::Below},   {"leftOf", SpriteShape::Kind::LeftOf},   {"rightOf", SpriteShape::Kind::RightOf}};
  const char* expected =
      "a shape: one of \"circle\", \"box\", \"segment\", \"ring\", \"polygon\", \"above\", \"below\", \"leftOf\" "
      "or \"rightOf\"";
  if (!node.json().is_object()) node.Fail(expected);
  const KindName* found = nullptr;
  // The loop goes on after a match in order to catch a second kind. An object with "circle" and
  // "box" stops at "box" with both names in the message.
  for (const KindName& k : kKinds)
    if (node.Has(k.key)) {
      if (found) node.Fail(fmt::format("one shape, not both \"{}\" and \"{}\"", found->key, k.key));
      found = &k;
    }
  if (!found) node.Fail(expected);
  SpriteShape shape;
  shape.kind = found->kind;
  const AssetNode at = node.At(found->key);
  // Lengths are read from the shape's own node, not from the kind key's value, and may be 0 but
  // not negative.
  auto length = [&node](const char* key) { return node.At(key).FloatInRange(0, kReach); };
  switch (shape.kind) {
    case SpriteShape::Kind::Circle:
      node.OnlyKeys({"circle", "radius"});
      shape.center = Point(at);
      shape.radius = length("radius");
      break;
    case SpriteShape::Kind::Box:
      node.OnlyKeys({"box", "half", "radius"});
      shape.center = Point(at);
      shape.half = Point(node.At("half"));
      // Point accepts negative and zero values, which suit a position but not a size, so the half
      // extents get this extra check.
      if (shape.half.x <= 0 || shape.half.y <= 0) node.At("half").Fail("a positive half width and height");
      shape.radius = node.Has("radius") ? length("radius") : 0.f;
      break;
    case SpriteShape::Kind::Segment:
      node.OnlyKeys({"segment", "radius"});
      if (!at.json().is_array() || at.size() != 2) at.Fail("two points [[x, y], [x, y]]");
      shape.center = Point(at.At(0));
      shape.end = Point(at.At(1));
      shape.radius = length("radius");
      break;
    case SpriteShape::Kind::Ring:
      node.OnlyKeys({"ring", "radius", "width"});
      shape.center = Point(at);
      shape.radius = length("radius");
      shape.width = length("width");
      break;
    case SpriteShape::Kind::Polygon:
      node.OnlyKeys({"polygon"});
      // Fewer than three corners enclose no area, and 64 is the most a polygon may have.
      if (!at.json().is_array() || at.size() < 3 || at.size() > 64) at.Fail("a list of 3 to 64 corners [x, y]");
      for (const AssetNode& p : at.Items()) shape.points.push_back(Point(p));
      break;
    default:  // the half planes
      // A half plane is a single number under its own key, so `found` supplies the one key
      // allowed, and "above": 20 gives a limit of 20.
      node.OnlyKeys({found->key});
      shape.limit = Coordinate(at);
      break;
  }
  return shape;
}

// Serves both "shapes" and "clip", so a clip that is written but empty is an error; a layer
// without clipping leaves the key out.
std::vector<SpriteShape> ReadShapes(const AssetNode& list) {
  if (!list.json().is_array() || list.size() == 0) list.Fail("a list of at least one shape");
  std::vector<SpriteShape> shapes;
  for (const AssetNode& s : list.Items()) shapes.push_back(ReadShape(s));
  return shapes;
}

engine::SpriteLayer ReadLayer(const AssetNode& node) {
  node.OnlyKeys({"color", "shapes", "clip", "grow"});
  engine::SpriteLayer layer;
  layer.color = node.At("color").Color();
  layer.shapes = ReadShapes(node.At("shapes"));
  if (node.Has("clip")) layer.clip = ReadShapes(node.At("clip"));
  // Without the key the layer keeps the default that SpriteLayer gives it.
  if (node.Has("grow")) layer.grow = node.At("grow").FloatInRange(0, 64);
  return layer;
}

}  // namespace

// The empty name counts as known because it stands for a plain rectangle. The renderer's own
// sprites are looked up in its list, since Read never puts them into names_.
bool SpriteCatalog::Has(const std::string& name) const {
  return name.empty() || names_.count(name) > 0 ||
         std::find(engine::kBuiltInSprites.begin(), engine::kBuiltInSprites.end(), name) != engine::kBuiltInSprites.end();
}

SpriteCatalog SpriteCatalog::Load(const std::filesystem::path& file) {
  const nlohmann::json json = AssetNode::Load(file);
  return Read(AssetNode(json, file.string(), ""));
}

SpriteCatalog SpriteCatalog::LoadFrom(const std::filesystem::path& assetsDir) {
  return Load(assetsDir / "data" / "sprites.json");
}

SpriteCatalog SpriteCatalog::Read(const AssetNode& root) {
  root.OnlyKeys({"sprites"});
  SpriteCatalog catalog;
  auto sheet = std::make_shared<engine::SpriteSheet>();
  // Names of sprites that have layers of their own, a subset of names_. Tinted copies are left
  // out, so a copy can't be made from another copy.
  std::set<std::string> painted;
  for (const AssetNode& s : root.At("sprites").Items()) {
    engine::SpriteRecipe recipe;
    const AssetNode name = s.At("name");
    recipe.name = name.String();
    if (recipe.name.empty()) name.Fail("a sprite name");
    if (std::find(engine::kBuiltInSprites.begin(), engine::kBuiltInSprites.end(), recipe.name) !=
        engine::kBuiltInSprites.end())
      name.Fail(fmt::format("a name other than the renderer's own \"{}\"", recipe.name));
    // An image shows the first sprite of a name, so a second one could never be seen.
    if (catalog.names_.count(recipe.name)) name.Fail(fmt::format("a name not used before (\"{}\" is)", recipe.name));
    // The key "of" decides which of the two forms a sprite has, and each form has its own list of
    // keys. A copy that also gives "size" or "layers" is therefore refused.
    if (s.Has("of")) {
      s.OnlyKeys({"name", "of", "tint"});
      recipe.of = s.At("of").String();
      // With A painted, B "of" A and then C "of" B, B passes and C fails. A copy placed before its
      // source fails too, as the source isn't in the set yet.
      if (!painted.count(recipe.of))
        s.At("of").Fail(fmt::format("the name of a sprite painted above this one (\"{}\" is not)", recipe.of));
      recipe.tint = s.At("tint").Color();
    } else {
      s.OnlyKeys({"name", "size", "border", "layers"});
      const AssetNode size = s.At("size");
      if (!size.json().is_array() || size.size() != 2) size.Fail("a size [width, height] in pixels");
      recipe.width = size.At(0).IntInRange(1, kMaxSide);
      recipe.height = size.At(1).IntInRange(1, kMaxSide);
      if (s.Has("border")) {
        const AssetNode border = s.At("border");
        if (!border.json().is_array() || border.size() != 4) border.Fail("four borders [left, bottom, right, top]");
        const float left = border.At(0).FloatInRange(0, static_cast<float>(recipe.width));
        const float bottom = border.At(1).FloatInRange(0, static_cast<float>(recipe.height));
        const float right = border.At(2).FloatInRange(0, static_cast<float>(recipe.width));
        const float top = border.At(3).FloatInRange(0, static_cast<float>(recipe.height));
        // Each border alone may be as wide as the sprite, so the pairs need a check of their own:
        // at width 100, left 60 and right 40 fit, while 60 and 41 do not.
        if (left + right > static_cast<float>(recipe.width) || bottom + top > static_cast<float>(recipe.height))
          border.Fail("borders that fit the sprite (left + right <= width, bottom + top <= height)");
        recipe.border = {left, bottom, right, top};
      }
      const AssetNode layers = s.At("layers");
      if (!layers.json().is_array() || layers.size() == 0) layers.Fail("a list of at least one layer");
      for (const AssetNode& l : layers.Items()) recipe.layers.push_back(ReadLayer(l));
      painted.insert(recipe.name);
    }
    // Both kinds of sprite are recorded here, which is what the duplicate check and Has rely on.
    // The name must be copied before the next line moves the recipe away.
    catalog.names_.insert(recipe.name);
    sheet->sprites.push_back(std::move(recipe));
  }
  catalog.sheet = std::move(sheet);
  return catalog;
}
