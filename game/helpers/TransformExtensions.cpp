/*
 * Changes single axes of a transform and trims its children. An axis setter reads the whole
 * vector, replaces one component and writes the vector back, so the other two keep the values just
 * read. ClearChildren works on the live child count and takes children from one end until few
 * enough are left.
 */
#include "game/helpers/TransformExtensions.h"

#include "engine/core/Scene.h"
#include "engine/core/SceneObject.h"

#include <algorithm>

namespace Korvel::Helpers {

void TransformExtensions::SetPosX(engine::Transform& transform, float x) {
  engine::Vector3 p = transform.position();
  p.x = x;
  transform.SetPosition(p);
}
void TransformExtensions::SetPosY(engine::Transform& transform, float y) {
  engine::Vector3 p = transform.position();
  p.y = y;
  transform.SetPosition(p);
}
void TransformExtensions::SetPosZ(engine::Transform& transform, float z) {
  engine::Vector3 p = transform.position();
  p.z = z;
  transform.SetPosition(p);
}

void TransformExtensions::SetLocalPosX(engine::Transform& transform, float x) {
  engine::Vector3 p = transform.localPosition();
  p.x = x;
  transform.SetLocalPosition(p);
}
void TransformExtensions::SetLocalPosY(engine::Transform& transform, float y) {
  engine::Vector3 p = transform.localPosition();
  p.y = y;
  transform.SetLocalPosition(p);
}
void TransformExtensions::SetLocalPosZ(engine::Transform& transform, float z) {
  engine::Vector3 p = transform.localPosition();
  p.z = z;
  transform.SetLocalPosition(p);
}

void TransformExtensions::SetScaleX(engine::Transform& transform, float x) {
  engine::Vector3 s = transform.localScale();
  s.x = x;
  transform.SetLocalScale(s);
}
void TransformExtensions::SetScaleY(engine::Transform& transform, float y) {
  engine::Vector3 s = transform.localScale();
  s.y = y;
  transform.SetLocalScale(s);
}
void TransformExtensions::SetScaleZ(engine::Transform& transform, float z) {
  engine::Vector3 s = transform.localScale();
  s.z = z;
  transform.SetLocalScale(s);
}

void TransformExtensions::ClearChildren(engine::Transform& transform, int remainingChildCount, bool fromTop,
                                        bool clearImmidiate) {
  // A negative count is taken as 0 and clears everything; cast to size_t unclamped, it would
  // become a huge number and nothing would be removed.
  const size_t keep = static_cast<size_t>(std::max(remainingChildCount, 0));
  const bool parentActive = transform.gameObject().activeInHierarchy();
  while (transform.childCount() > keep) {
    // With 5 children and 2 to keep, fromTop takes index 0 three times and leaves the old 3 and 4;
    // otherwise 4, 3 and 2 go, leaving 0 and 1.
    engine::Transform& child = transform.GetChild(fromTop ? 0 : transform.childCount() - 1);
    engine::SceneObject& object = child.gameObject();
    if (!parentActive) object.SetActive(false);
    // The loop ends only because of this step: a deferred Destroy would leave the child counted
    // until the end of the frame.
    child.SetParent(nullptr);
    if (clearImmidiate)
      engine::DestroyImmediate(object);
    else
      engine::Destroy(object);
  }
}

}  // namespace Korvel::Helpers
