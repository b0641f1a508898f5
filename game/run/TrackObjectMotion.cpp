#include "game/run/TrackObjectMotion.h"

#include "engine/physics/Rigidbody.h"
#include "engine/tween/TransformTweens.h"
#include "game/flow/GameManager.h"

using namespace engine;

namespace {

Vector3 MoveTowards(const Vector3& current, const Vector3& target, float maxDistance) {
  const Vector3 delta = target - current;
  const float distance = glm::length(delta);
  if (distance <= maxDistance || distance == 0.f) return target;
  return current + delta / distance * maxDistance;
}

}  // namespace

void TrackObjectMotion::SetUp() {
  isSlide = true;
  GameManager* gm = GameManager::instance.get();
  if (!gm) return;
  // Room for the whole path and the end marker EnterBuff appends: a finish zone sets up twenty cubes in one
  // frame, and growing two vectors point by point took half a dozen allocations each.
  buffTransforms.reserve(buffTransforms.size() + gm->buffPositions.size() + 1);
  buffRotation.reserve(buffRotation.size() + gm->buffPositions.size());
  for (size_t i = 0; i < gm->buffPositions.size(); ++i) {
    // A path point that has gone is skipped rather than flown to; a point without an angle flies level.
    SceneObject* point = gm->buffPositions[i].get();
    if (!point) continue;
    buffTransforms.push_back(point->transform().position());
    buffRotation.push_back(i < gm->buffRotations.size() ? gm->buffRotations[i] : 0.f);
  }
}

void TrackObjectMotion::RollToward(Transform& transform, float roll, float dt) const {
  if (!style_.turns) return;
  // The angles are plain numbers: from 350 toward 10 an object turns down through 340.
  const float z = Mathf::MoveTowards(transform.eulerAngles().z, roll, kTurnSpeed * dt);
  transform.SetRotation(Euler(0, 0, z));
}

void TrackObjectMotion::Step(Transform& transform, float slideSpeed) {
  const float dt = Time::deltaTime();
  GameManager* gm = GameManager::instance.get();

  if (isSlide && gm && gm->gamestate == GameManager::GameState::InGame)
    transform.Translate(Vector3(-1, 0, 0) * (slideSpeed * dt));  // along its own left

  if (isBuff) {
    const size_t index = static_cast<size_t>(buffTransformsIndex);
    if (index + 1 >= buffTransforms.size()) {
      // Only the end marker is left: on into the player.
      isBuff = false;
      isBuffPlayer = true;
    } else {
      const Vector3 point = buffTransforms[index];
      transform.SetPosition(MoveTowards(transform.position(), point, style_.flightSpeed * dt));
      RollToward(transform, index < buffRotation.size() ? buffRotation[index] : 0.f, dt);
      if (glm::distance(transform.position(), point) < kArrivalDistance) {
        if (index + 2 == buffTransforms.size()) {
          isBuff = false;
          isBuffPlayer = true;
        }
        ++buffTransformsIndex;
      }
    }
  }

  if (isBuffPlayer && gm) {
    if (SceneObject* player = gm->Player.get()) {
      transform.SetPosition(MoveTowards(transform.position(), player->transform().position(), style_.flightSpeed * dt));
      RollToward(transform, 0.f, dt);
    }
  }
}

bool TrackObjectMotion::EnterBuff(const Transform& transform) {
  if (!isSlide) return false;
  isSlide = false;
  if (buffTransforms.empty()) {
    // A level without a buff path: straight into the player rather than reading a point that is not there.
    isBuffPlayer = true;
  } else {
    // The end marker keeps the object's lateral place; it only marks the last point, it is never flown to.
    const Vector3 first = buffTransforms.front();
    buffTransforms.push_back({transform.position().x, first.y, first.z});
    isBuff = true;
  }
  return true;
}

void TrackObjectMotion::KnockBack(Transform& transform, float distance) {
  DOMoveZ(transform, transform.position().z + distance, kKnockBackSeconds);
}

void TrackObjectMotion::Remove(SceneObject& object) {
  object.SetActive(false);
  object.scene().Destroy(object, kRemoveDelaySeconds);
}

void TrackObjectMotion::MakeBodyKinematic(const Transform& transform) {
  if (transform.childCount() == 0) return;
  if (Rigidbody* body = transform.GetChild(0).gameObject().GetComponent<Rigidbody>()) body->SetKinematic(true);
}
