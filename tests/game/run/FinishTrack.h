#pragma once
// The finish tests' track: the shared bare track with a finish zone, its cubes and the fall zone behind the
// player, and the parts of a cube the tests look into.
#include "engine/anim/Animator.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/Material.h"
#include "game/arm/FinishManager.h"
#include "game/flow/GameManager.h"
#include "game/flow/InGameUI.h"
#include "game/run/FallObjectController.h"
#include "game/run/FinishCube.h"
#include "game/scenes/ArmsConfig.h"
#include "game/scenes/FinishZonePrefab.h"
#include "game/scenes/PlayerZonesPrefab.h"
#include "support/TestTrack.h"

#include <cstdint>
#include <functional>
#include <memory>

namespace finish_test {

using namespace engine;

inline constexpr double kFrame = 1.0 / 30.0;

// A bare finish: the shared bare track with the player's fighting parts, a sleeping level screen, the
// finish list and the real fall zone 4 units behind the player.
struct FinishTrack : testing_support::TestTrack {
  InGameUI* ui = nullptr;
  FinishManager* finish = nullptr;
  FallObjectController* fall = nullptr;
  SceneObject* zone = nullptr;
  MaterialRef grey = std::make_shared<Material>("Grey", Color{0.45f, 0.45f, 0.47f, 1});
  ArmsConfig arms;

  FinishTrack() : TestTrack(kBuffPath, {15, 15, 15}) {
    Scene& s = tw.scene();
    {
      Scene::BuildScope scope(s);
      AddFighter();
      attack->greyMat = grey;

      // A bare level screen: its completion sequence, its prize money and its analytics.
      ui = &s.CreateObject("LevelScreen").AddComponent<InGameUI>();

      zone = &s.CreateObject("FinishZone");
      finish = &zone->AddComponent<FinishManager>();
    }
    fall = &BuildFallZone(s, player->transform());
    InGameUI::instance = ui;
    tw.Frame();  // set-ups
  }

  // A cube at world (x, 0, z), listed on the finish manager; set up by the next frame.
  FinishCube& Cube(float z, float x = 0, bool treasure = false, int32_t boxIndex = 0) {
    FinishCubePlacement placement;
    placement.localPosition = {x, 0, z};
    placement.isTreasure = treasure;
    placement.boxIndex = boxIndex;
    FinishCube& cube = BuildFinishCube(tw.scene(), arms, &zone->transform(), placement);
    finish->FinishCubes.emplace_back(&cube.gameObject());
    return cube;
  }

  int Completions() {
    int n = 0;
    for (const AnalyticsEvent& e : tw.analytics().events) n += e.kind == AnalyticsEvent::Kind::LevelCompleted;
    return n;
  }
  // Frames until `done` holds (at most `maxSeconds`); the game seconds that took.
  double Until(const std::function<bool()>& done, double maxSeconds = 5) {
    double t = 0;
    while (!done() && t < maxSeconds) {
      tw.Frame(kFrame);
      t += kFrame;
    }
    return t;
  }
  // Puts an object just inside the fall zone (its near face is 4 units behind the player).
  static void IntoFallZone(SceneObject& o) { o.transform().SetPosition({o.transform().position().x, 0, -5.f}); }
};

inline Rigidbody* BodyOf(FinishCube& cube) { return cube.transform().GetChild(FinishCube::kBodyChild).gameObject().GetComponent<Rigidbody>(); }
inline SceneObject& EnemyOf(FinishCube& cube) { return cube.transform().GetChild(FinishCube::kEnemyChild).gameObject(); }
inline Animator* EnemyAnimator(FinishCube& cube) { return EnemyOf(cube).transform().GetChild(0).gameObject().GetComponent<Animator>(); }

}  // namespace finish_test
