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

void CopyBuffPath(std::vector<Vector3>& positions, std::vector<float>& rotations) {
  GameManager* gm = GameManager::instance.get();
  if (!gm) return;
  for (size_t i = 0; i < gm->buffPositions.size(); ++i) {
    // A path point that has gone is skipped rather than flown to; a point without an angle flies level.
    SceneObject* point = gm->buffPositions[i].get();
    if (!point) continue;
    positions.push_back(point->transform().position());
    rotations.push_back(i < gm->buffRotations.size() ? gm->buffRotations[i] : 0.f);
  }
}

void SetUp(State state) {
  state.isSlide = true;
  CopyBuffPath(state.buffTransforms, state.buffRotation);
}

void Step(Transform& transform, State state) { Step(transform, state, Style{Multiplier::kSlideSpeed, Multiplier::kFlightSpeed, false}); }

void Step(Transform& transform, State state, Style style) {
  const float dt = Time::deltaTime();
  GameManager* gm = GameManager::instance.get();
  // The angles are plain numbers: from 350 toward 10 an object turns down through 340.
  auto rollToward = [&](float roll) {
    if (!style.turns) return;
    const float z = Mathf::MoveTowards(transform.eulerAngles().z, roll, Multiplier::kTurnSpeed * dt);
    transform.SetRotation(Euler(0, 0, z));
  };

  if (state.isSlide && gm && gm->gamestate == GameManager::GameState::InGame)
    transform.Translate(Vector3(-1, 0, 0) * (style.slideSpeed * dt));  // along its own left

  if (state.isBuff) {
    const size_t index = static_cast<size_t>(state.buffTransformsIndex);
    if (index + 1 >= state.buffTransforms.size()) {
      // Only the end marker is left: on into the player.
      state.isBuff = false;
      state.isBuffPlayer = true;
    } else {
      const Vector3 point = state.buffTransforms[index];
      transform.SetPosition(MoveTowards(transform.position(), point, style.flightSpeed * dt));
      rollToward(index < state.buffRotation.size() ? state.buffRotation[index] : 0.f);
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
    if (SceneObject* player = gm->Player.get()) {
      transform.SetPosition(MoveTowards(transform.position(), player->transform().position(), style.flightSpeed * dt));
      rollToward(0.f);
    }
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
