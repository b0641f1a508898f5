/*
 * Copies the steering file into a SteeringConfig, section by section, with a range check on each
 * number. Load parses the file and Read does the rest; each key is required, and a key outside a
 * section's list is refused, so a misspelt setting can't go unnoticed.
 */
#include "game/scenes/SteeringConfig.h"

#include "game/scenes/AssetFile.h"

SteeringConfig SteeringConfig::Load(const std::filesystem::path& file) {
  const nlohmann::json json = AssetNode::Load(file);
  return Read(AssetNode(json, file.string(), ""));
}

SteeringConfig SteeringConfig::Read(const AssetNode& root) {
  root.OnlyKeys({"swerveRangeMin", "swerveRangeMax", "swerveSpeed", "hand", "ground", "camera"});
  SteeringConfig c;
  c.swerveRangeMin = root.At("swerveRangeMin").FloatInRange(-100, 100);
  // The minimum just read is the lower bound here, so the order of these two lines matters. With a
  // minimum of -3, a maximum of -4 fails, while -3 passes and leaves a range of zero width.
  c.swerveRangeMax = root.At("swerveRangeMax").FloatInRange(c.swerveRangeMin, 100);
  c.swerveSpeed = root.At("swerveSpeed").FloatInRange(0, 100);

  const AssetNode hand = root.At("hand");
  hand.OnlyKeys({"sprite", "hideMouse", "swayActive", "intensity", "smooth"});
  // Any text passes, as with the ground's texture below; neither name is looked up here.
  c.hand.sprite = hand.At("sprite").String();
  c.hand.hideMouse = hand.At("hideMouse").Bool();
  c.hand.swayActive = hand.At("swayActive").Bool();
  c.hand.intensity = hand.At("intensity").FloatInRange(0, 90);
  c.hand.smooth = hand.At("smooth").FloatInRange(0, 1000);

  const AssetNode ground = root.At("ground");
  ground.OnlyKeys({"texture", "offsetX", "width", "length", "startZ"});
  c.ground.texture = ground.At("texture").String();
  c.ground.offsetX = ground.At("offsetX").FloatInRange(-1000, 1000);
  // The lower limit of 0.1 keeps the track's width and length from being zero or negative, while
  // the two positions around them may have either sign.
  c.ground.width = ground.At("width").FloatInRange(0.1f, 1000);
  c.ground.length = ground.At("length").FloatInRange(0.1f, 100000);
  c.ground.startZ = ground.At("startZ").FloatInRange(-100000, 100000);

  const AssetNode camera = root.At("camera");
  camera.OnlyKeys({"damping", "noisePositionAmplitude", "noiseRotationAmplitude", "noiseFrequency"});
  c.camera.damping = camera.At("damping").FloatInRange(0, 10);
  c.camera.noisePositionAmplitude = camera.At("noisePositionAmplitude").FloatInRange(0, 10);
  c.camera.noiseRotationAmplitude = camera.At("noiseRotationAmplitude").FloatInRange(0, 90);
  c.camera.noiseFrequency = camera.At("noiseFrequency").FloatInRange(0, 100);
  return c;
}
