#pragma once
// The parameters and layer weights of an animated rig. Game code only sets them; pose drivers
// (PoseDriver.h) read them in LateUpdate and move the bones.
//
// Contract:
// - Parameters are named and typed: bool, float, int or trigger. A parameter may be declared with a
//   default (by the prefab that builds the rig); setting one that was never declared declares it with the
//   setter's type. A set of another type than the parameter's is ignored (the first one logs a warning), and a read
//   of a missing or other-typed parameter gives false / 0.
// - A trigger stays set until a pose driver consumes it (ConsumeTrigger).
// - Layer 0 (the base layer) always weighs 1; further layers are declared with AddLayer and weigh
//   between 0 and 1 (SetLayerWeight clamps). A weight for a layer that does not exist is ignored with a
//   warning line.
// - `enabled` (the component flag) and `speed` tell drivers whether and how fast to move the rig; the
//   parameters can be set either way.
#include "engine/core/Component.h"

#include <string>
#include <string_view>
#include <vector>

namespace engine {

enum class AnimatorParameterType : uint8_t { Float, Int, Bool, Trigger };

class Animator : public Component {
 public:
  struct Parameter {
    std::string name;
    AnimatorParameterType type = AnimatorParameterType::Float;
    float floatValue = 0;
    int intValue = 0;
    bool boolValue = false;  // also a trigger's state
    bool mismatchReported = false;
  };
  struct Layer {
    std::string name;
    float weight = 0;
  };

  Animator();

  // Declaring (prefabs). Declaring a name again changes nothing.
  void AddParameter(std::string name, AnimatorParameterType type);
  void AddBool(std::string name, bool defaultValue = false);
  void AddFloat(std::string name, float defaultValue = 0);
  void AddInteger(std::string name, int defaultValue = 0);
  void AddTrigger(std::string name);
  bool HasParameter(std::string_view name) const;
  bool HasParameter(std::string_view name, AnimatorParameterType type) const;
  const std::vector<Parameter>& parameters() const { return parameters_; }

  void SetBool(std::string_view name, bool value);
  bool GetBool(std::string_view name) const;
  void SetFloat(std::string_view name, float value);
  float GetFloat(std::string_view name) const;
  void SetInteger(std::string_view name, int value);
  int GetInteger(std::string_view name) const;
  void SetTrigger(std::string_view name);
  bool GetTrigger(std::string_view name) const;
  // True once per SetTrigger: reads the trigger and resets it (pose drivers call this).
  bool ConsumeTrigger(std::string_view name);

  // Layers. Returns the new layer's index.
  int AddLayer(std::string name, float weight = 0);
  int layerCount() const { return static_cast<int>(layers_.size()); }
  void SetLayerWeight(int layerIndex, float weight);
  float GetLayerWeight(int layerIndex) const;

  // Playback speed factor for the drivers (1 = normal, 0 = frozen).
  float speed = 1;

 private:
  Parameter* Find(std::string_view name);
  const Parameter* Find(std::string_view name) const;
  // The parameter to write, declared on first use; null (with a warning) when its type differs.
  Parameter* ForWrite(std::string_view name, AnimatorParameterType type);

  std::vector<Parameter> parameters_;
  std::vector<Layer> layers_;
};

}  // namespace engine
