#pragma once
// Tunables of the steering, the cursor hand, the track's ground and the run camera, from
// assets/data/steering.json.
#include <filesystem>
#include <string>

class AssetNode;

struct SteeringConfig {
  float swerveRangeMin = 0;
  float swerveRangeMax = 0;
  float swerveSpeed = 0;

  struct Hand {
    std::string sprite;  // the hand picture
    bool hideMouse = false;
    bool swayActive = false;
    float intensity = 0;  // degrees per pixel of pointer motion
    float smooth = 0;     // per second
  } hand;

  struct Ground {
    std::string texture;   // texture id of the arrow materials
    float offsetX = 0;     // the arrows' start offset
    float width = 0;       // of the track, world units
    float length = 0;      // of the track, world units
    float startZ = 0;      // where the track begins, behind the character
  } ground;

  struct CameraSettings {
    float damping = 0;  // follow time constant, scaled seconds
    float noisePositionAmplitude = 0;
    float noiseRotationAmplitude = 0;
    float noiseFrequency = 0;
  } camera;

  // Throws AssetError naming the file and field.
  static SteeringConfig Load(const std::filesystem::path& file);
  static SteeringConfig Read(const AssetNode& root);  // the file already parsed
};
