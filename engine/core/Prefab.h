#pragma once
// A Prefab is a named factory that builds a fresh object tree; Instantiate builds one under a parent.
// Awake/OnEnable of the new objects run once the whole tree is built.
#include "engine/math/Math.h"

#include <functional>
#include <memory>
#include <string>

namespace engine {

class SceneObject;
class Scene;
class Transform;

class Prefab {
 public:
  using Build = std::function<SceneObject&(Scene& scene, Transform* parent)>;
  Prefab(std::string name, Build build) : name_(std::move(name)), build_(std::move(build)) {}
  const std::string& name() const { return name_; }
  SceneObject& BuildIn(Scene& scene, Transform* parent) const;

 private:
  std::string name_;
  Build build_;
};

using PrefabRef = std::shared_ptr<const Prefab>;

// Builds a copy of `prefab` in the active scene under `parent` (keeping the prefab's local pose).
SceneObject& Instantiate(const Prefab& prefab, Transform* parent = nullptr);
// The same, placed at a world position and rotation.
SceneObject& Instantiate(const Prefab& prefab, const Vector3& position, const Quaternion& rotation,
                         Transform* parent = nullptr);

}  // namespace engine
