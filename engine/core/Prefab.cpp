/*
 * Turns a stored build function into a live object tree. Both paths hold a BuildScope on the
 * target scene, so hooks wait until the tree is complete.
 */
#include "engine/core/Prefab.h"

#include "engine/core/Scene.h"
#include "engine/core/SceneManager.h"

namespace engine {

SceneObject& Prefab::BuildIn(Scene& scene, Transform* parent) const {
  Scene::BuildScope scope(scene);
  return build_(scene, parent);
}

SceneObject& Instantiate(const Prefab& prefab, Transform* parent) {
  Scene& scene = parent ? parent->scene() : SceneManager::GetActiveScene();
  return prefab.BuildIn(scene, parent);
}

SceneObject& Instantiate(const Prefab& prefab, const Vector3& position, const Quaternion& rotation,
                         Transform* parent) {
  Scene& scene = parent ? parent->scene() : SceneManager::GetActiveScene();
  SceneObject* made = nullptr;
  {
    // Place the tree before its Awake runs.
    Scene::BuildScope scope(scene);
    // BuildIn opens a nested scope whose end only lowers the depth, say from 2 to 1, so nothing
    // wakes before the pose is set.
    made = &prefab.BuildIn(scene, parent);
    made->transform().SetPositionAndRotation(position, rotation);
  }
  return *made;
}

}  // namespace engine
