#include "game/scenes/PopupPrefab.h"

#include "game/scenes/LevelScreenPrefab.h"

#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "game/run/GoldText.h"

using namespace engine;

namespace {

// The popup's own animation works in small units; the holder scales it into the canvas (about 5400 tall).
constexpr float kPopupScale = 200.f;
constexpr float kPopupHeight = 900.f;  // above the canvas centre
constexpr int kPopupFontSize = 260;

}  // namespace

std::vector<Ref<SceneObject>> BuildPopups(Scene& s, Transform& canvas, size_t count) {
  Scene::BuildScope scope(s);
  SceneObject& holder = s.CreateObject("Popups", &canvas);
  // The numbers belong to the run: the panels over it cover them.
  PlaceUnderPanels(canvas, holder);
  RectTransform& area = RectTransform::Ensure(holder);
  area.SetAnchors({0.5f, 0.5f}, {0.5f, 0.5f});
  area.SetAnchoredPosition({0, kPopupHeight});
  area.SetSizeDelta({0, 0});
  std::vector<Ref<SceneObject>> popups;
  for (size_t i = 0; i < count; ++i) {
    SceneObject& popup = s.CreateObject("Popup" + std::to_string(i), &holder.transform());
    RectTransform::Ensure(popup).SetSizeDelta({0, 0});
    popup.transform().SetLocalScale(Vector3(kPopupScale));
    SceneObject& animated = s.CreateObject("Holder", &popup.transform());
    SceneObject& labelObject = s.CreateObject("Label", &animated.transform());
    // Back to canvas units inside the scaled holder.
    labelObject.transform().SetLocalScale(Vector3(2.f / kPopupScale));
    RectTransform::Ensure(labelObject).SetSizeDelta({3000, kPopupFontSize * 1.3f});
    Text& label = labelObject.AddComponent<Text>();
    label.fontSize = kPopupFontSize;
    label.alignment = TextAnchor::MiddleCenter;
    label.raycastTarget = false;
    SceneObject& iconObject = s.CreateObject("Icon", &animated.transform());
    iconObject.transform().SetLocalScale(Vector3(2.f / kPopupScale));
    iconObject.transform().SetLocalPosition({0, -1.2f, 0});
    RectTransform::Ensure(iconObject).SetSizeDelta({600, 60});
    Image& icon = iconObject.AddComponent<Image>();
    icon.color = Color{0, 0, 0, 0.35f};
    icon.raycastTarget = false;
    animated.AddComponent<GoldText>();
    popup.SetActive(false);
    popups.emplace_back(&popup);
  }
  return popups;
}
