/*
 * Fills an empty scene with one level. The shared objects come first: audio, the two cameras, the
 * player, the aim point, the buff path and the finish zone, placed from the level's data and then
 * wired into the game manager and the level screen. References to them go into a LevelContext,
 * which passes through the subsystem builders one after another. The order matters, since a
 * builder may look up objects or read context fields that an earlier step made.
 */
#include "game/scenes/LevelSceneBuilder.h"

#include "engine/ComponentApi.h"
#include "engine/render/Camera.h"
#include "game/audio/AudioManager.h"
#include "game/flow/Analytics.h"
#include "game/flow/GameManager.h"
#include "game/flow/InGameUI.h"
#include "game/scenes/GameAssets.h"
#include "game/scenes/LevelContext.h"
#include "game/scenes/LevelData.h"
#include "game/scenes/GroundPrefab.h"
#include "game/scenes/LevelScreenPrefab.h"
#include "game/scenes/PlayerPrefab.h"
#include "game/scenes/YearPanelPrefab.h"
#include "game/scenes/CurrencyPrefab.h"
#include "game/scenes/GatePrefab.h"
#include "game/scenes/HandContactsPrefab.h"
#include "game/scenes/PickupPrefab.h"
#include "game/scenes/PlayerZonesPrefab.h"
#include "game/scenes/FinishZonePrefab.h"
#include "game/scenes/SpriteNames.h"

using namespace engine;

namespace {

void BuildAudio(Scene& s, const SoundCatalog& catalog) {
  SceneObject& o = s.CreateObject("AudioManager");
  AudioManager& audio = o.AddComponent<AudioManager>();
  for (const SoundEntry& e : catalog.sounds) {
    Sound sound;
    sound.name = e.name;
    sound.volume = e.volume;
    sound.pitch = e.pitch;
    sound.loop = e.loop;
    sound.clip = e.clip;  // made once when the assets loaded (its samples on first play), shared by every level
    audio.sounds.push_back(sound);
  }
}

}  // namespace

void BuildLevelScene(Scene& s, const GameAssets& assets, const LevelData& level) {
  s.CreateObject("Analytics").AddComponent<Analytics>();
  // Made before the subsystems because BuildHandContacts looks the AudioManager up in the scene
  // and hands it to each fist.
  BuildAudio(s, assets.sounds);

  // The start screen's camera; the tap switches it off and the run camera takes over.
  SceneObject& startCamera = s.CreateObject("StartCamera");
  startCamera.SetTag("MainCamera");
  startCamera.transform().SetPosition({0, 5.5f, -6.5f});
  // Aimed after it is placed, since the direction to the point depends on where the camera stands.
  startCamera.transform().LookAt({0, 1, 6});
  startCamera.AddComponent<Camera>().fieldOfView = 60;

  SceneObject& runCamera = s.CreateObject("RunCamera");
  runCamera.SetTag("MainCamera");
  runCamera.transform().SetPosition({0, 4.5f, -5.5f});
  runCamera.transform().LookAt({0, 1, 8});
  runCamera.AddComponent<Camera>().fieldOfView = 60;

  SceneObject& player = s.CreateObject("Player");
  player.transform().SetPosition(level.playerPosition);

  SceneObject& target = s.CreateObject("Target");
  target.transform().SetPosition(level.target);

  SceneObject& path = s.CreateObject("BuffPath");
  std::vector<Ref<SceneObject>> points;
  std::vector<float> rolls;
  // Entry i of points and entry i of rolls belong to the same buff point. The game manager
  // receives them as two separate lists, so both must grow together.
  for (size_t i = 0; i < level.buffPath.size(); ++i) {
    SceneObject& p = s.CreateObject("BuffPoint" + std::to_string(i), &path.transform());
    p.transform().SetPosition(level.buffPath[i].position);
    points.emplace_back(&p);
    rolls.push_back(level.buffPath[i].roll);
  }

  SceneObject& finish = s.CreateObject("FinishZone");
  finish.transform().SetPosition(level.finishZone);
  finish.SetActive(false);

  SceneObject& managerObject = s.CreateObject("GameManager");
  GameManager& gm = managerObject.AddComponent<GameManager>();
  gm.mainCamera = &startCamera;
  gm.Player = &player;
  gm.target = &target;
  gm.buffPositions = points;
  gm.buffRotations = rolls;

  InGameUI& ui = BuildLevelScreen(s, assets.levelScreen);
  ui.target = &target;
  ui.finishObject = &finish;

  // The values follow the field order of LevelContext. InGameUI sits on the canvas object itself,
  // so ui.transform() is the canvas. The last three start empty, for the player's builder to fill.
  LevelContext context{s, assets, level, gm, ui, ui.transform(), startCamera, runCamera, player, target, finish, nullptr, {}, {}};
  // Each subsystem adds its part of the level here, in this order (later builders read what earlier
  // ones filled into the context).
  BuildPlayerArms(context);
  // Needs the arms from the call above: with context.attack still null it returns before putting a
  // contact component on either fist.
  BuildHandContacts(context);
  BuildSteeringAndGround(context);
  BuildYearPanel(context);
  BuildCurrencies(context);
  BuildGates(context);
  BuildPickups(context);
  BuildPlayerZones(context);
  BuildFinishZone(context);
  // Comes last so that the scene it is given already holds what the builders added.
  RequireKnownSprites(s, assets.sprites);
}
