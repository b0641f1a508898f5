/*
 * Keeps parameters and layers in two vectors that are searched or indexed on each call; nothing
 * here moves a bone or advances time. Setters go through ForWrite, which finds, declares or
 * refuses a parameter, while getters use Find and check the type themselves. A trigger shares
 * boolValue with bools, is raised by SetTrigger and falls only in ConsumeTrigger.
 */
#include "engine/anim/Animator.h"

#include "engine/core/Log.h"
#include "engine/math/Math.h"
#include "engine/core/SceneObject.h"

namespace engine {

namespace {
const char* TypeName(AnimatorParameterType type) {
  switch (type) {
    case AnimatorParameterType::Float:
      return "float";
    case AnimatorParameterType::Int:
      return "int";
    case AnimatorParameterType::Bool:
      return "bool";
    case AnimatorParameterType::Trigger:
      return "trigger";
  }
  return "?";
}
}  // namespace

// The base layer takes index 0 here, so the first AddLayer returns 1.
Animator::Animator() { layers_.push_back({"Base Layer", 1.f}); }

void Animator::AddParameter(std::string name, AnimatorParameterType type) {
  // The first declaration wins with its type and default, even when the new type differs.
  if (Find(name)) return;
  parameters_.push_back({std::move(name), type, 0.f, 0, false, false});
}

void Animator::AddBool(std::string name, bool defaultValue) {
  if (Find(name)) return;
  parameters_.push_back({std::move(name), AnimatorParameterType::Bool, 0.f, 0, defaultValue, false});
}

void Animator::AddFloat(std::string name, float defaultValue) {
  if (Find(name)) return;
  parameters_.push_back({std::move(name), AnimatorParameterType::Float, defaultValue, 0, false, false});
}

void Animator::AddInteger(std::string name, int defaultValue) {
  if (Find(name)) return;
  parameters_.push_back({std::move(name), AnimatorParameterType::Int, 0.f, defaultValue, false, false});
}

void Animator::AddTrigger(std::string name) { AddParameter(std::move(name), AnimatorParameterType::Trigger); }

bool Animator::HasParameter(std::string_view name) const { return Find(name) != nullptr; }

bool Animator::HasParameter(std::string_view name, AnimatorParameterType type) const {
  const Parameter* p = Find(name);
  return p && p->type == type;
}

// Names are compared one by one. The pointer leads into the vector, so it holds only until a
// parameter is added.
Animator::Parameter* Animator::Find(std::string_view name) {
  for (auto& p : parameters_)
    if (p.name == name) return &p;
  return nullptr;
}

const Animator::Parameter* Animator::Find(std::string_view name) const {
  for (const auto& p : parameters_)
    if (p.name == name) return &p;
  return nullptr;
}

// The type is set only at declaration, so a name keeps its first type: after SetFloat("x", 1),
// SetInteger("x", 2) gets null here and the float stays 1.
Animator::Parameter* Animator::ForWrite(std::string_view name, AnimatorParameterType type) {
  if (Parameter* p = Find(name)) {
    if (p->type == type) return p;
    // Setters may run every frame, so the flag limits the warning to one per parameter, whatever
    // wrong types follow.
    if (p->mismatchReported) return nullptr;
    p->mismatchReported = true;
    // The argument `name` hides the component's own name(), so that call has to be qualified.
    Log::Warning("Animator on '{}': parameter '{}' is a {}, not a {}; the value is ignored",
                 Component::name(), name, TypeName(p->type), TypeName(type));
    return nullptr;
  }
  // A misspelt name also ends up here and becomes a new parameter without a warning.
  parameters_.push_back({std::string(name), type, 0.f, 0, false, false});
  return &parameters_.back();
}

void Animator::SetBool(std::string_view name, bool value) {
  if (Parameter* p = ForWrite(name, AnimatorParameterType::Bool)) p->boolValue = value;
}

bool Animator::GetBool(std::string_view name) const {
  const Parameter* p = Find(name);
  return p && p->type == AnimatorParameterType::Bool && p->boolValue;
}

void Animator::SetFloat(std::string_view name, float value) {
  if (Parameter* p = ForWrite(name, AnimatorParameterType::Float)) p->floatValue = value;
}

float Animator::GetFloat(std::string_view name) const {
  const Parameter* p = Find(name);
  return p && p->type == AnimatorParameterType::Float ? p->floatValue : 0.f;
}

void Animator::SetInteger(std::string_view name, int value) {
  if (Parameter* p = ForWrite(name, AnimatorParameterType::Int)) p->intValue = value;
}

int Animator::GetInteger(std::string_view name) const {
  const Parameter* p = Find(name);
  return p && p->type == AnimatorParameterType::Int ? p->intValue : 0;
}

// Only a flag is kept, so setting it twice before it is consumed still gives one firing.
void Animator::SetTrigger(std::string_view name) {
  if (Parameter* p = ForWrite(name, AnimatorParameterType::Trigger)) p->boolValue = true;
}

// Only looks: the trigger stays set, unlike after ConsumeTrigger.
bool Animator::GetTrigger(std::string_view name) const {
  const Parameter* p = Find(name);
  return p && p->type == AnimatorParameterType::Trigger && p->boolValue;
}

bool Animator::ConsumeTrigger(std::string_view name) {
  Parameter* p = Find(name);
  if (!p || p->type != AnimatorParameterType::Trigger || !p->boolValue) return false;
  p->boolValue = false;
  return true;
}

int Animator::AddLayer(std::string name, float weight) {
  layers_.push_back({std::move(name), Mathf::Clamp01(weight)});
  return layerCount() - 1;
}

void Animator::SetLayerWeight(int layerIndex, float weight) {
  // The check comes before the cast to size_t, which would turn -1 into a huge index.
  if (layerIndex < 0 || layerIndex >= layerCount()) {
    Log::Warning("Animator on '{}': no layer {} (it has {}); add it to the rig", name(),
                 layerIndex, layerCount());
    return;
  }
  if (layerIndex == 0) return;  // the base layer always weighs 1
  layers_[static_cast<size_t>(layerIndex)].weight = Mathf::Clamp01(weight);
}

float Animator::GetLayerWeight(int layerIndex) const {
  if (layerIndex < 0 || layerIndex >= layerCount()) return 0.f;
  return layers_[static_cast<size_t>(layerIndex)].weight;
}

}  // namespace engine
