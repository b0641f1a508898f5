#include "game/scenes/CardViewPrefab.h"

#include "engine/anim/Animator.h"
#include "engine/ComponentApi.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "game/cards/CardBehaviour.h"
#include "game/cards/CardRarity.h"
#include "game/scenes/CardUiParts.h"
#include "game/scenes/UiRect.h"

#include <memory>

using namespace engine;

engine::Color CardRarityColor(int rarity) {
  static const Color colors[] = {Color(0.62f, 0.64f, 0.66f), Color(0.3f, 0.78f, 0.35f), Color(0.25f, 0.5f, 0.95f),
                                 Color(0.68f, 0.3f, 0.9f), Color(1.f, 0.62f, 0.1f)};
  return colors[rarity >= 0 && rarity < Korvel::Cards::kCardRarityCount ? rarity : 0];
}

namespace {

SceneObject& BuildCardView(Scene& s, Transform* parent) {
  using Korvel::Cards::CardBehaviour;
  // Built apart and then put under its parent: each part placed while building is placed in the view's own
  // rectangle, not in the whole chain of rectangles up to the canvas, which the card list and the reveal
  // would otherwise walk for every part of every card they make.
  SceneObject& root = s.CreateObject("CardView", nullptr);
  RectTransform::Ensure(root).SetSizeDelta({400, 480});
  Image& frame = root.AddComponent<Image>();
  frame.sprite = "button";
  frame.type = Image::Type::Sliced;
  frame.color = Color(0.16f, 0.17f, 0.22f);
  frame.raycastTarget = true;
  Animator& anim = root.AddComponent<Animator>();
  anim.AddTrigger("pop");
  Button& button = root.AddComponent<Button>();
  CardBehaviour& view = root.AddComponent<CardBehaviour>();
  view.anim = &anim;
  Transform& t = root.transform();

  for (int r = 0; r < Korvel::Cards::kCardRarityCount; ++r) {
    SceneObject& marker = UiRect(s, "Rarity" + std::to_string(r), t, {0.05f, 0.9f}, {0.95f, 0.97f}, {0, 0}, {0, 0});
    Picture(marker, CardRarityColor(r));
    view.rarenesses.emplace_back(&marker);
  }
  view.icon = &IconImage(s, "Icon", t, {0.12f, 0.3f}, {0.88f, 0.86f}, 200);
  view.levelText = &Label(s, "Level", t, {0.05f, 0.72f}, {0.35f, 0.88f}, 80, "1");

  // Every object of a view is laid out again whenever the interface's structure changes, so the view keeps
  // to as few as its parts need: the bar holds its own label, the markers are bare labels.
  view.upgradeSlider = &Bar(s, "Progress", t, {0.06f, 0.05f}, {0.94f, 0.25f}, Color(0.3f, 0.75f, 1.f));
  view.upgradeHodler = &view.upgradeSlider->gameObject();
  view.upgradeText = &Label(s, "ProgressText", view.upgradeSlider->transform(), {0, 0}, {1, 1}, 70);
  Text& ready = Label(s, "Ready", t, {0.7f, 0.72f}, {0.95f, 0.88f}, 90, "▲", Color(0.35f, 1.f, 0.4f));
  view.readyToUpgrade = &ready.gameObject();
  SceneObject& normal = UiRect(s, "Normal", t, {0.7f, 0.72f}, {0.95f, 0.88f}, {0, 0}, {0, 0});
  view.normalUpgrade = &normal;
  view.hideObjectsWhenItsBought = {&ready.gameObject(), &normal};

  Text& equipped = Label(s, "Equipped", t, {0.62f, 0.3f}, {0.95f, 0.5f}, 110, "✔", Color(0.35f, 1.f, 0.4f));
  view.equippedCover = &equipped.gameObject();
  SceneObject& locked = UiRect(s, "Locked", t, {0, 0}, {1, 1}, {0, 0}, {0, 0});
  Picture(locked, Color(0.05f, 0.05f, 0.08f, 0.75f), "button").type = Image::Type::Sliced;
  Label(s, "LockedMark", locked.transform(), {0, 0}, {1, 1}, 180, "?", Color(0.7f, 0.7f, 0.75f));
  view.lockCover = &locked;

  Ref<CardBehaviour> viewRef = &view;
  button.onClick.AddListener([viewRef] {
    if (viewRef) viewRef->OnClicked();
  });
  if (parent) t.SetParent(parent, false);
  return root;
}

}  // namespace

engine::PrefabRef CardViewPrefab() { return std::make_shared<Prefab>("CardView", BuildCardView); }
