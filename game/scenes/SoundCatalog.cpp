#include "game/scenes/SoundCatalog.h"

#include "game/scenes/AssetFile.h"

SoundCatalog SoundCatalog::Load(const std::filesystem::path& file) {
  const nlohmann::json json = AssetNode::Load(file);
  const AssetNode root(json, file.string(), "");
  root.OnlyKeys({"sounds"});
  SoundCatalog catalog;
  for (const AssetNode& s : root.At("sounds").Items()) {
    s.OnlyKeys({"name", "volume", "pitch", "loop", "seconds"});
    SoundEntry e;
    e.name = s.At("name").String();
    if (e.name.empty()) s.At("name").Fail("a sound name");
    e.volume = s.At("volume").FloatInRange(0, 1);
    e.pitch = s.At("pitch").FloatInRange(0.1f, 4.f);
    e.loop = s.At("loop").Bool();
    e.seconds = s.At("seconds").FloatInRange(0.01f, 600.f);
    catalog.sounds.push_back(e);
  }
  return catalog;
}
