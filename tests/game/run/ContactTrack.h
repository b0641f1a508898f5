#pragma once
// A bare track for the contact rules: the game manager with a buff path, the player with its real
// contact triggers (buff zone, body trigger, popups), an arm whose punch speed gates change, a year
// manager with ten hand models, a coin balance, a shaking camera and the character's animator and body.
#include "engine/anim/Animator.h"
#include "engine/physics/BoxCollider.h"
#include "engine/render/CameraRig.h"
#include "engine/render/Material.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/SkinnedMeshRenderer.h"
#include "engine/ui/Text.h"
#include "engine/store/Prefs.h"
#include "game/arm/CameraShake.h"
#include "game/arm/PlayerAttackBehaviour.h"
#include "game/economy/CurrenciesHandler.h"
#include "game/flow/GameManager.h"
#include "game/flow/InGameUI.h"
#include "game/run/PlayerDetection.h"
#include "game/run/YearManager.h"
#include "game/scenes/GatePrefab.h"
#include "game/scenes/PickupPrefab.h"
#include "game/scenes/PlayerZonesPrefab.h"
#include "game/scenes/PopupPrefab.h"
#include "support/TestWorld.h"

#include <memory>

namespace contacts_test {

using namespace engine;

inline constexpr Color kBodyColor{0.9f, 0.7f, 0.5f, 1};

struct ContactTrack {
  testing_support::TestWorld tw;
  GameManager* gm = nullptr;
  SceneObject* player = nullptr;
  PlayerDetection* detection = nullptr;
  PlayerAttackBehaviour* attack = nullptr;
  YearManager* years = nullptr;
  InGameUI* ui = nullptr;
  CurrenciesHandler* currencies = nullptr;
  CameraShake* shake = nullptr;
  Animator* animator = nullptr;
  SkinnedMeshRenderer* body = nullptr;

  explicit ContactTrack(size_t popups = 8, int32_t storedYears = 0) {
    tw.EmptyScene();
    Scene& s = tw.scene();
    Prefs::SetInt(YearManager::kYearKey, storedYears);
    {
      Scene::BuildScope scope(s);
      player = &s.CreateObject("Player");
      SceneObject& character = s.CreateObject("Character", &player->transform());
      animator = &character.AddComponent<Animator>();
      s.CreateObject("Armature", &character.transform());
      body = &s.CreateObject("Body", &character.transform()).AddComponent<SkinnedMeshRenderer>();
      body->SetSharedMaterial(std::make_shared<Material>("Body", kBodyColor));

      gm = &s.CreateObject("GameManager").AddComponent<GameManager>();
      gm->Player = player;
      const Vector3 path[] = {{0, 1.6f, 3.2f}, {0, 2.6f, 1.8f}, {0, 1.4f, 0.4f}};
      for (size_t i = 0; i < 3; ++i) {
        SceneObject& p = s.CreateObject("BuffPoint" + std::to_string(i));
        p.transform().SetPosition(path[i]);
        gm->buffPositions.emplace_back(&p);
        gm->buffRotations.push_back(0);
      }
      for (Ref<ParticleSystem>* slot : {&gm->greenBuff, &gm->redBuff, &gm->goldParticle}) {
        ParticleSystem& p = s.CreateObject("Effect").AddComponent<ParticleSystem>();
        p.playOnAwake = false;
        p.loop = false;
        *slot = &p;
      }

      // The arm and the level screen only lend their fields here: their objects stay asleep.
      SceneObject& asleep = s.CreateObject("Asleep");
      asleep.SetActive(false);
      attack = &asleep.AddComponent<PlayerAttackBehaviour>();
      attack->attackSpeed = 1.f;
      gm->A = attack;
      ui = &asleep.AddComponent<InGameUI>();

      years = &s.CreateObject("YearManager").AddComponent<YearManager>();
      for (int i = 0; i < 10; ++i) {
        years->leftHand.emplace_back(&s.CreateObject("Left" + std::to_string(i)));
        years->rightHand.emplace_back(&s.CreateObject("Right" + std::to_string(i)));
      }

      currencies = &s.CreateObject("Currencies").AddComponent<CurrenciesHandler>();
      CurrenciesHandler::Currency coins;
      coins.name = "Coins";
      coins.type = CurrencyTypes::Coins;
      currencies->currencies.push_back(std::move(coins));

      SceneObject& camera = s.CreateObject("RunCamera");
      camera.AddComponent<CameraRig>();
      shake = &camera.AddComponent<CameraShake>();

      BuildBuffZone(s, player->transform());
      SceneObject& trigger = s.CreateObject("PlayerDetection", &player->transform());
      Rigidbody& rb = trigger.AddComponent<Rigidbody>();
      rb.SetKinematic(true);
      rb.SetUseGravity(false);
      BoxCollider& box = trigger.AddComponent<BoxCollider>();
      box.isTrigger = true;
      box.size = {0.5f, 2.4f, 0.6f};
      box.center = {0, 1.2f, 0};
      detection = &trigger.AddComponent<PlayerDetection>();
      SceneObject& canvas = s.CreateObject("Canvas");
      detection->Text = BuildPopups(s, canvas.transform(), popups);
      detection->camShake = shake;
      detection->characterSkinned = body;
      detection->characterOriginalColor = kBodyColor;
      detection->playerAnim = animator;
    }
    InGameUI::instance = ui;
    tw.Frame();  // set-ups
  }

  static LevelData::Gate GatePlacement(Vector3 at, DoorState kind, int32_t value, int32_t step = 1) {
    LevelData::Gate g;
    g.x = at.x;
    g.z = at.z;
    g.setByHand = true;
    g.kind = kind;
    g.sign = value < 0 ? MultiplierDoorState::minus : MultiplierDoorState::plus;
    g.value = value;
    g.step = step;
    return g;
  }

  void InGame() { gm->gamestate = GameManager::GameState::InGame; }
  int64_t Coins() const { return currencies->GetAmount(CurrencyTypes::Coins); }
  // The label of popup `i` as built (popups are used from the front).
  static Text* Label(SceneObject& popup) {
    return popup.transform().GetChild(0).GetChild(0).gameObject().GetComponent<Text>();
  }
};

}  // namespace contacts_test
