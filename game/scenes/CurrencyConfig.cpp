/*
 * Turns the currencies file into a CurrencyConfig, rejecting bad values with an error that names
 * the field. Load parses the file and Read walks the nodes, using ParseCurrencyType for each
 * entry's type. Entries keep their order in the file, which later decides how the balance counters
 * stack.
 */
#include "game/scenes/CurrencyConfig.h"

#include "game/scenes/AssetFile.h"

CurrencyTypes ParseCurrencyType(const AssetNode& node) {
  const std::string name = node.String();
  // Names are matched exactly against ToString, so a new currency type has to be added to this
  // list and to the message below.
  for (CurrencyTypes t : {CurrencyTypes::Coins, CurrencyTypes::Gem, CurrencyTypes::Diamond, CurrencyTypes::Cubes})
    if (ToString(t) == name) return t;
  node.Fail("one of \"Coins\", \"Gem\", \"Diamond\", \"Cubes\"");
}

CurrencyConfig CurrencyConfig::Load(const std::filesystem::path& file) {
  const nlohmann::json json = AssetNode::Load(file);
  return Read(AssetNode(json, file.string(), ""));
}

CurrencyConfig CurrencyConfig::Read(const AssetNode& root) {
  root.OnlyKeys({"currencies", "min3DCurrencyExplosionForce", "max3DCurrencyExplosionForce"});
  CurrencyConfig c;
  // Both force limits are optional; a limit left out keeps the default from the struct.
  if (root.Has("min3DCurrencyExplosionForce")) c.min3DCurrencyExplosionForce = root.At("min3DCurrencyExplosionForce").Vec3();
  if (root.Has("max3DCurrencyExplosionForce")) c.max3DCurrencyExplosionForce = root.At("max3DCurrencyExplosionForce").Vec3();
  for (const AssetNode& e : root.At("currencies").Items()) {
    e.OnlyKeys({"type", "name", "icon", "iconScale", "counter", "object3D"});
    Entry entry;
    entry.type = ParseCurrencyType(e.At("type"));
    // Compares with the entries accepted so far, so a second "Coins" entry fails at its own type
    // field rather than being silently ignored by lookups.
    for (const Entry& before : c.currencies)
      if (before.type == entry.type) e.At("type").Fail("a currency type not configured before (lookups take the first)");
    entry.name = e.At("name").String();
    entry.icon = e.At("icon").String();
    if (entry.icon.empty()) e.At("icon").Fail("a sprite id");
    if (e.Has("iconScale")) entry.iconScale = e.At("iconScale").Vec3();
    entry.counter = e.Bool("counter", false);
    // Without this block the optional stays empty, and the currency gets no physical piece to
    // throw.
    if (e.Has("object3D")) {
      const AssetNode o = e.At("object3D");
      o.OnlyKeys({"mesh", "size", "color", "mass"});
      Object3D object;
      object.mesh = o.At("mesh").String();
      // The piece builder compares these same names and treats an unknown one as a box, so a new
      // shape must be added in both places.
      if (object.mesh != "Box" && object.mesh != "Sphere" && object.mesh != "Cylinder")
        o.At("mesh").Fail("one of \"Box\", \"Sphere\", \"Cylinder\"");
      object.size = o.At("size").Vec3();
      if (object.size.x <= 0 || object.size.y <= 0 || object.size.z <= 0) o.At("size").Fail("three sizes above 0");
      if (o.Has("color")) object.color = o.At("color").Color();
      // A given mass must stay above zero for the rigid body; one left out counts as 1.
      object.mass = o.Has("mass") ? o.At("mass").FloatInRange(0.001f, 1000.f) : 1.f;
      entry.object3D = object;
    }
    c.currencies.push_back(std::move(entry));
  }
  return c;
}
