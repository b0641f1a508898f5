/*
 * Builds tweens that move, scale or turn a transform. Each DO function picks a getter and a setter
 * for Make, directly or through the two axis helpers, and Make stores the tween in the runner of
 * the transform's scene, which steps it from then on. The call itself leaves the transform
 * untouched; the start value is read when the tween begins, so a delayed tween starts from
 * wherever the transform is by then.
 */
#include "engine/tween/TransformTweens.h"

#include "engine/core/Scene.h"
#include "engine/core/Transform.h"
#include "engine/tween/TweenBlend.h"
#include "engine/tween/TweenRunner.h"

#include <memory>

namespace engine {

namespace {

using detail::TweenBlend;

// A tween of one value of `t`, read by `get` when it begins and written by `set`. The tween checks that
// the transform is alive before every call, so the raw pointer in the closures is never used dangling.
template <class T, class Get, class Set>
Tween& Make(Transform& t, T to, float durationSeconds, Get get, Set set) {
  // On the heap because both closures need the same value: the first writes it once, the second
  // reads it at each step.
  auto from = std::make_shared<T>();
  Transform* target = &t;
  auto tween = std::make_unique<Tween>(
      durationSeconds, target, [from, target, get] { *from = get(*target); },
      [from, target, to, set](float e) { set(*target, TweenBlend(*from, to, e)); });
  // The transform's own scene, which need not be the active one; DOKill finds the tween only while
  // it is.
  return TweenRunner::Of(t.scene()).Add(std::move(tween));
}

Tween& MoveAxis(Transform& t, int axis, float to, float durationSeconds) {
  return Make(
      t, to, durationSeconds, [axis](Transform& x) { return x.position()[axis]; },
      [axis](Transform& x, float v) {
        // SetPosition takes all three axes, so the current position is read again at each step and
        // one entry replaced: with y going from 0 to 10, a factor of 0.5 writes y = 5 beside the x
        // and z of that moment.
        Vector3 p = x.position();
        p[axis] = v;
        x.SetPosition(p);
      });
}

Tween& LocalMoveAxis(Transform& t, int axis, float to, float durationSeconds) {
  return Make(
      t, to, durationSeconds, [axis](Transform& x) { return x.localPosition()[axis]; },
      [axis](Transform& x, float v) {
        Vector3 p = x.localPosition();
        p[axis] = v;
        x.SetLocalPosition(p);
      });
}

}  // namespace

Tween& DOMove(Transform& transform, const Vector3& to, float durationSeconds) {
  return Make(
      transform, to, durationSeconds, [](Transform& x) { return x.position(); },
      [](Transform& x, const Vector3& v) { x.SetPosition(v); });
}
Tween& DOMoveX(Transform& transform, float to, float durationSeconds) {
  return MoveAxis(transform, 0, to, durationSeconds);
}
Tween& DOMoveY(Transform& transform, float to, float durationSeconds) {
  return MoveAxis(transform, 1, to, durationSeconds);
}
Tween& DOMoveZ(Transform& transform, float to, float durationSeconds) {
  return MoveAxis(transform, 2, to, durationSeconds);
}

Tween& DOLocalMove(Transform& transform, const Vector3& to, float durationSeconds) {
  return Make(
      transform, to, durationSeconds, [](Transform& x) { return x.localPosition(); },
      [](Transform& x, const Vector3& v) { x.SetLocalPosition(v); });
}
Tween& DOLocalMoveX(Transform& transform, float to, float durationSeconds) {
  return LocalMoveAxis(transform, 0, to, durationSeconds);
}
Tween& DOLocalMoveY(Transform& transform, float to, float durationSeconds) {
  return LocalMoveAxis(transform, 1, to, durationSeconds);
}
Tween& DOLocalMoveZ(Transform& transform, float to, float durationSeconds) {
  return LocalMoveAxis(transform, 2, to, durationSeconds);
}

Tween& DOScale(Transform& transform, const Vector3& to, float durationSeconds) {
  return Make(
      transform, to, durationSeconds, [](Transform& x) { return x.localScale(); },
      [](Transform& x, const Vector3& v) { x.SetLocalScale(v); });
}
// Each axis still blends from its own start: (1, 2, 3) scaled to 2 stands at (1.5, 2, 2.5) at a
// factor of 0.5.
Tween& DOScale(Transform& transform, float to, float durationSeconds) {
  return DOScale(transform, Vector3(to, to, to), durationSeconds);
}

Tween& DORotate(Transform& transform, const Quaternion& to, float durationSeconds) {
  // A Quaternion picks the slerp overload of TweenBlend, not the straight blend used for vectors.
  return Make(
      transform, to, durationSeconds, [](Transform& x) { return x.rotation(); },
      [](Transform& x, const Quaternion& q) { x.SetRotation(q); });
}
Tween& DOLocalRotate(Transform& transform, const Quaternion& to, float durationSeconds) {
  return Make(
      transform, to, durationSeconds, [](Transform& x) { return x.localRotation(); },
      [](Transform& x, const Quaternion& q) { x.SetLocalRotation(q); });
}

// Matches by address, so it ends moves, scales and rotations of one transform alike.
int DOKill(const Object& target, bool complete) { return TweenRunner::KillInActiveScene(&target, complete); }

}  // namespace engine
