/*
 * Builds the bare track: the player and character, the game manager with its buff path and
 * effects, and a coin balance. The constructor makes and wires all parts inside one build scope
 * but runs no frame, so a suite can add its own parts before the first one. AddFighter is a
 * separate step for suites that need blows.
 */
#include "support/TestTrack.h"

#include "engine/render/ParticleSystem.h"

#include <memory>
#include <string>

using namespace engine;

namespace testing_support {

const std::vector<Vector3> TestTrack::kBuffPath{{0, 1.6f, 3.2f}, {0, 2.6f, 1.8f}, {0, 1.4f, 0.4f}};

TestTrack::TestTrack(std::vector<Vector3> path, std::vector<float> rolls) {
  Scene& s = tw.EmptyScene();
  Scene::BuildScope scope(s);  // designer fields before Awake, as in a scene build
  player = &s.CreateObject("Player");
  SceneObject& character = s.CreateObject("Character", &player->transform());
  animator = &character.AddComponent<Animator>();
  // The order of creation sets the child order: the armature is child 0 of the character and the
  // body child 1.
  armature = &s.CreateObject("Armature", &character.transform());
  body = &s.CreateObject("Body", &character.transform()).AddComponent<SkinnedMeshRenderer>();
  skin = std::make_shared<Material>("Body", kBodyColor);
  body->SetSharedMaterial(skin);

  gm = &s.CreateObject("GameManager").AddComponent<GameManager>();
  gm->Player = player;
  for (size_t i = 0; i < path.size(); ++i) {
    SceneObject& point = s.CreateObject("BuffPoint" + std::to_string(i));
    point.transform().SetPosition(path[i]);
    gm->buffPositions.emplace_back(&point);
  }
  // The rolls are not matched against the path, so a caller with a path of its own must pass
  // fitting angles.
  gm->buffRotations = std::move(rolls);
  for (auto [slot, name] : {std::pair{&gm->greenBuff, "GreenBuff"}, std::pair{&gm->redBuff, "RedBuff"},
                            std::pair{&gm->goldParticle, "GoldParticle"}}) {
    ParticleSystem& effect = s.CreateObject(name).AddComponent<ParticleSystem>();
    effect.playOnAwake = false;
    effect.loop = false;
    *slot = &effect;
  }

  currencies = &s.CreateObject("Currencies").AddComponent<CurrenciesHandler>();
  CurrenciesHandler::Currency& coins = currencies->currencies.emplace_back();
  coins.name = "Coins";
  coins.type = CurrencyTypes::Coins;
}

void TestTrack::AddFighter() {
  // No build scope is opened here; a caller who needs these fields set before Awake opens one
  // around the call.
  Scene& s = tw.scene();
  hips = &s.CreateObject("Hips", &armature->transform()).AddComponent<Rigidbody>();
  hips->SetMass(60.f);
  hips->SetKinematic(true);
  steering = &player->AddComponent<MovementHandler>();
  steering->player = &player->transform();
  attack = &player->AddComponent<PlayerAttackBehaviour>();
  gm->A = attack;
}

LevelData::Gate TestTrack::GatePlacement(Vector3 at, DoorState kind, int32_t value, int32_t step) {
  LevelData::Gate g;
  g.x = at.x;
  g.z = at.z;
  g.setByHand = true;
  g.kind = kind;
  // Zero counts as plus. The value keeps its own sign too: -5 gives minus with a value of -5.
  g.sign = value < 0 ? MultiplierDoorState::minus : MultiplierDoorState::plus;
  g.value = value;
  g.step = step;
  return g;
}

}  // namespace testing_support
