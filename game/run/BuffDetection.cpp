/*
 * Goes from the touched collider to its parent, looks there for a track object's component and
 * starts that component's flight. Gates, bombs and gold are handled alike, while a finish cube
 * also needs a game manager in the InGame state. For a cube, the body, the enemy and the manager's
 * enemy list are updated too.
 */
#include "game/run/BuffDetection.h"

#include "engine/physics/BoxCollider.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"
#include "game/flow/GameManager.h"
#include "game/run/Bomb.h"
#include "game/run/Enemy.h"
#include "game/run/FinishCube.h"
#include "game/run/Gold.h"
#include "game/run/Multiplier.h"

#include <algorithm>

using namespace engine;

namespace {

void SwitchOffBox(const SceneObject& object) {
  if (BoxCollider* box = object.GetComponent<BoxCollider>()) box->SetEnabled(false);
}

}  // namespace

void BuffDetection::OnTriggerEnter(Collider& other) {
  if (!other.CompareTag("Detection")) return;
  Transform* parent = other.transform().parent();
  if (!parent) return;
  SceneObject& p = parent->gameObject();

  // Once caught, an object can be neither caught again, nor punched, nor dropped by the fall zone.
  if (Multiplier* gate = p.GetComponent<Multiplier>()) {
    gate->BuffEnter();
    SwitchOffBox(p);
    SwitchOffBox(other.gameObject());
  }
  if (Bomb* bomb = p.GetComponent<Bomb>()) {
    bomb->BuffEnter();
    SwitchOffBox(p);
    SwitchOffBox(other.gameObject());
  }
  if (Gold* gold = p.GetComponent<Gold>()) {
    gold->BuffEnter();
    SwitchOffBox(p);
    SwitchOffBox(other.gameObject());
  }
  GameManager* gm = GameManager::instance.get();
  FinishCube* cube = p.GetComponent<FinishCube>();
  // In any other state the cube is left untouched, with its colliders still on.
  if (cube && gm && gm->gamestate == GameManager::GameState::InGame) {
    cube->BuffEnter();
    SwitchOffBox(p);
    Transform& root = p.transform();
    if (root.childCount() > FinishCube::kBodyChild) {
      if (Rigidbody* body = root.GetChild(FinishCube::kBodyChild).gameObject().GetComponent<Rigidbody>())
        body->SetKinematic(true);
    }
    SwitchOffBox(other.gameObject());
    if (root.childCount() > FinishCube::kEnemyChild) {
      // Dead() repeats the InGame check itself, so it has to be called while that state still
      // holds.
      if (Enemy* enemy = root.GetChild(FinishCube::kEnemyChild).gameObject().GetComponent<Enemy>()) enemy->Dead();
    }
    // Drops every entry for this cube, so the end of the run, which walks the list to stop the
    // running animations, passes over it.
    std::erase_if(gm->enemyList, [&p](const Ref<SceneObject>& e) { return e.get() == &p; });
  }
}
