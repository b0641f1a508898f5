#include "game/scenes/CardScreenPrefab.h"

#include "engine/physics/BoxCollider.h"
#include "engine/render/Camera.h"
#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasScaler.h"
#include "game/combat/EnemyBehaviour.h"
#include "game/combat/GameLayers.h"
#include "game/combat/PlayerBehaviour.h"
#include "game/flow/CardScreen.h"
#include "game/scenes/CardLibraryPrefab.h"
#include "game/scenes/CurrencyPrefab.h"
#include "game/scenes/GameAssets.h"
#include "game/scenes/StatRowsPrefab.h"
#include "game/scenes/UiParts.h"
#include "game/scenes/SpriteNames.h"
#include "game/scenes/UiRect.h"
#include "game/ui/InfoPanel.h"

#include <memory>

using namespace engine;

namespace {

// The screen from the top down, in fractions of its height: the balances and the close control, the
// training enemy (seen through the camera, clear of any control), the stat rows, then the card library.
constexpr float kStatRowsTop = 0.75f;
constexpr float kStatRowsBottom = 0.61f;
constexpr float kLibraryTop = 0.6f;
// The enemy stands where the camera shows it at about 84 % of the screen's height.
const Vector3 kEnemyPosition{0, 3.9f, 0};
const Vector3 kEnemySize{1.1f, 1.1f, 1.1f};

void BuildTrainingEnemy(Scene& s, const CardScreenConfig& config) {
  SceneObject& enemy = s.CreateObject("TrainingEnemy");
  enemy.SetLayer(kEnemyLayer);
  enemy.transform().SetPosition(kEnemyPosition);
  enemy.transform().SetEulerAngles({15, 35, 0});
  MeshRenderer& look = enemy.AddComponent<MeshRenderer>();
  look.mesh = MeshKind::Box;
  look.size = kEnemySize;
  look.SetSharedMaterial(std::make_shared<Material>("TrainingEnemy", Color(0.85f, 0.25f, 0.2f)));
  enemy.AddComponent<BoxCollider>().size = kEnemySize;
  enemy.AddComponent<EnemyBehaviour>().maxHp = config.enemyMaxHp;
}

// Made after the card library: the player lists the equipped cards when it starts, after the collection has
// loaded them (components start in the order they were made).
void BuildPlayer(Scene& s, const CardScreenConfig& config, Camera& cam) {
  PlayerBehaviour& player = s.CreateObject("Player").AddComponent<PlayerBehaviour>();
  player.baseDamage = config.playerBaseDamage;
  player.cam = &cam;
}

void BuildInfoPanel(Scene& s, Transform& canvas, const CardScreenConfig& config) {
  SceneObject& root = FullScreen(s, "InfoPanel", canvas);
  Korvel::Helpers::InfoPanel& info = root.AddComponent<Korvel::Helpers::InfoPanel>();
  for (const CardScreenConfig::Info& i : config.infos) info.infos.push_back({i.label, i.description});
  // The panel covers the screen while it shows: nothing under it takes a press.
  SceneObject& panel = FullScreen(s, "InfoPanelCover", root.transform());
  AddImage(panel, "", Color(0.f, 0.f, 0.f, 0.6f), true);
  SceneObject& window = UiRect(s, "InfoWindow", panel.transform(), {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {2400, 1800});
  AddImage(window, "button", Color(0.16f, 0.2f, 0.32f)).type = Image::Type::Sliced;
  info.labelText = &AddText(s, "InfoLabel", window.transform(), "", 180, {0, 640}, {2200, 300}, Color(1.f, 0.85f, 0.2f));
  info.descriptionText = &AddText(s, "InfoDescription", window.transform(), "", 100, {0, 300}, {2200, 300});
  info.levelFromText = &AddText(s, "InfoLevelFrom", window.transform(), "", 150, {-650, -50}, {900, 260});
  AddText(s, "InfoArrow", window.transform(), ">", 150, {0, -50}, {300, 260});
  info.levelToText = &AddText(s, "InfoLevelTo", window.transform(), "", 150, {650, -50}, {900, 260},
                              Color(0.5f, 1.f, 0.5f));
  Button& close = AddButton(s, "CloseInfoPanel", window.transform(), {0, -600}, {1000, 340}, "OK",
                            Color(0.2f, 0.75f, 0.3f));
  Ref<SceneObject> panelRef = &panel;
  close.onClick.AddListener([panelRef] {
    if (panelRef) panelRef->SetActive(false);
  });
  panel.SetActive(false);
  info.panel = &panel;
}

}  // namespace

void BuildCardScreen(Scene& s, const GameAssets& assets) {
  const CardScreenConfig& config = assets.cardScreen;
  CardScreen& screen = s.CreateObject("CardScreen").AddComponent<CardScreen>();
  screen.levelCountOfGame = assets.levelScreen.levelCountOfGame;

  SceneObject& camObject = s.CreateObject("CardCamera");
  camObject.SetTag("MainCamera");
  camObject.transform().SetPosition({0, 0, -10});
  Camera& cam = camObject.AddComponent<Camera>();
  cam.fieldOfView = 60;
  cam.backgroundColor = Color(0.12f, 0.14f, 0.22f);

  SceneObject& canvasObject = s.CreateObject("Canvas");
  RectTransform::Ensure(canvasObject);
  canvasObject.AddComponent<Canvas>();
  CanvasScaler& scaler = canvasObject.AddComponent<CanvasScaler>();
  scaler.SetReferenceResolution({3000, 1440});
  scaler.SetMatchWidthOrHeight(0);
  Transform& canvas = canvasObject.transform();

  SceneObject& close = UiRect(s, "CloseCards", canvas, {0, 1}, {0, 1}, {330, -420}, {500, 380});
  AddImage(close, "button", Color(0.9f, 0.45f, 0.2f), true).type = Image::Type::Sliced;
  AddText(s, "CloseCardsLabel", close.transform(), "BACK", 140, {0, 0}, {500, 380});
  Ref<CardScreen> screenRef = &screen;
  close.AddComponent<Button>().onClick.AddListener([screenRef] {
    if (screenRef) screenRef->CloseCards();
  });

  BuildStatRows(s, canvas, assets, {0.f, kStatRowsBottom}, {1.f, kStatRowsTop});
  BuildTrainingEnemy(s, config);
  // The library's overlays (details panel, equip choice, reveal) come after the screen's own controls, so
  // they draw over them; the info panel comes last, over the reveal it follows.
  BuildCardLibrary(s, canvas, assets, {0.f, 0.f}, {1.f, kLibraryTop});
  BuildPlayer(s, config, cam);
  BuildCurrencyHandler(s, assets.currencies, canvas, &cam, [](CurrencyTypes type) {
    return type == CurrencyTypes::Coins || type == CurrencyTypes::Diamond;
  });
  BuildInfoPanel(s, canvas, config);
  RequireKnownSprites(s, assets.sprites);
}
