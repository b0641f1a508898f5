#pragma once
// A bare track for the contact rules: the shared test track with the player's real contact triggers (buff
// zone, body trigger, popups), an arm whose punch speed gates change, a year manager with ten hand models
// and a shaking camera.
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/CameraRig.h"
#include "engine/render/ParticleSystem.h"
#include "engine/ui/Text.h"
#include "engine/store/Prefs.h"
#include "game/arm/CameraShake.h"
#include "game/arm/PlayerAttackBehaviour.h"
#include "game/flow/InGameUI.h"
#include "game/run/PlayerDetection.h"
#include "game/run/YearManager.h"
#include "game/scenes/GatePrefab.h"
#include "game/scenes/PickupPrefab.h"
#include "game/scenes/PlayerZonesPrefab.h"
#include "game/scenes/PopupPrefab.h"
#include "support/TestTrack.h"

namespace contacts_test {

using namespace engine;

inline constexpr Color kBodyColor = testing_support::TestTrack::kBodyColor;

struct ContactTrack : testing_support::TestTrack {
  PlayerDetection* detection = nullptr;
  PlayerAttackBehaviour* attack = nullptr;
  YearManager* years = nullptr;
  InGameUI* ui = nullptr;
  CameraShake* shake = nullptr;

  explicit ContactTrack(size_t popups = 8, int32_t storedYears = 0) {
    Scene& s = tw.scene();
    Prefs::SetInt(YearManager::kYearKey, storedYears);
    {
      Scene::BuildScope scope(s);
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

      SceneObject& camera = s.CreateObject("RunCamera");
      camera.AddComponent<CameraRig>();
      shake = &camera.AddComponent<CameraShake>();

      BuildBuffZone(s, player->transform());
      detection = &BuildPlayerTrigger(s, player->transform());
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

  // The label of popup `i` as built (popups are used from the front).
  static Text* Label(SceneObject& popup) {
    return popup.transform().GetChild(0).GetChild(0).gameObject().GetComponent<Text>();
  }
};

}  // namespace contacts_test
