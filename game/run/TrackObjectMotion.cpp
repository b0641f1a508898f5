#include "game/run/TrackObjectMotion.h"

#include "game/flow/GameManager.h"
#include "game/run/Multiplier.h"

using namespace engine;

namespace track_motion {

namespace {

Vector3 MoveTowards(const Vector3& current, const Vector3& target, float maxDistance) {
  const Vector3 delta = target - current;
  const float distance = glm::length(delta);
  if (distance <= maxDistance || distance == 0.f) return target;
  return current + delta / distance * maxDistance;
}

}  // namespace

void SetUp(State state) {
  state.isSlide = true;
  GameManager* gm = GameManager::instance.get();
  if (!gm) return;
  for (size_t i = 0; i < gm->buffPositions.size(); ++i) {
    // A path point that has gone is skipped rather than flown to.
    SceneObject* point = gm->buffPositions[i].get();
    if (!point) continue;
    state.buffTransforms.push_back(point->transform().position());
    state.buffRotation.push_back(i < gm->buffRotations.size() ? gm->buffRotations[i] : 0.f);
  }
}

void Step(Transform& transform, State state) {
  const float dt = Time::deltaTime();
  GameManager* gm = GameManager::instance.get();

  if (state.isSlide && gm && gm->gamestate == GameManager::GameState::InGame)
    transform.Translate(Vector3(-1, 0, 0) * (Multiplier::kSlideSpeed * dt));  // along its own left

  if (state.isBuff) {
    const size_t index = static_cast<size_t>(state.buffTransformsIndex);
    if (index + 1 >= state.buffTransforms.size()) {
      // Only the end marker is left: on into the player.
      state.isBuff = false;
      state.isBuffPlayer = true;
    } else {
      const Vector3 point = state.buffTransforms[index];
      transform.SetPosition(MoveTowards(transform.position(), point, Multiplier::kFlightSpeed * dt));
      if (glm::distance(transform.position(), point) < Multiplier::kArrivalDistance) {
        if (index + 2 == state.buffTransforms.size()) {
          state.isBuff = false;
          state.isBuffPlayer = true;
        }
        ++state.buffTransformsIndex;
      }
    }
  }

  if (state.isBuffPlayer && gm) {
    if (SceneObject* player = gm->Player.get())
      transform.SetPosition(MoveTowards(transform.position(), player->transform().position(),
                                        Multiplier::kFlightSpeed * dt));
  }
}

bool EnterBuff(Transform& transform, State state) {
  if (!state.isSlide) return false;
  state.isSlide = false;
  if (state.buffTransforms.empty()) {
    // A level without a buff path: straight into the player rather than reading a point that is not there.
    state.isBuffPlayer = true;
  } else {
    // The end marker keeps the object's lateral place; it only marks the last point, it is never flown to.
    const Vector3 first = state.buffTransforms.front();
    state.buffTransforms.push_back({transform.position().x, first.y, first.z});
    state.isBuff = true;
  }
  return true;
}

}  // namespace track_motion
