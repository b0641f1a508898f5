#pragma once
// Tweens of a transform's position, scale and rotation. Each returns the new tween for its fluent setters
// (SetEase, SetDelay, OnComplete ...); see Tween.h for the timing contract. The transform is the tween's
// target: when its object is destroyed the tween ends silently, and DOKill(transform) ends it.
// One-axis moves write only their axis, so other motion of the object on the other axes is kept.
#include "engine/math/Math.h"
#include "engine/tween/Tween.h"

namespace engine {

class Transform;

Tween& DOMove(Transform& transform, const Vector3& to, float durationSeconds);
Tween& DOMoveX(Transform& transform, float to, float durationSeconds);
Tween& DOMoveY(Transform& transform, float to, float durationSeconds);
Tween& DOMoveZ(Transform& transform, float to, float durationSeconds);
Tween& DOLocalMove(Transform& transform, const Vector3& to, float durationSeconds);
Tween& DOLocalMoveX(Transform& transform, float to, float durationSeconds);
Tween& DOLocalMoveY(Transform& transform, float to, float durationSeconds);
Tween& DOLocalMoveZ(Transform& transform, float to, float durationSeconds);
// Local scale.
Tween& DOScale(Transform& transform, const Vector3& to, float durationSeconds);
Tween& DOScale(Transform& transform, float to, float durationSeconds);
// World and local rotation, the shortest way round.
Tween& DORotate(Transform& transform, const Quaternion& to, float durationSeconds);
Tween& DOLocalRotate(Transform& transform, const Quaternion& to, float durationSeconds);

// Ends every tween whose target is `target` (see TweenRunner::Kill); returns how many.
int DOKill(const Object& target, bool complete = false);

}  // namespace engine
