/*
 * Builds the scene's CurrenciesHandler and the objects it works with. BuildCurrencies is the level
 * screen's entry: it picks counters by the file's flag and hands over to BuildCurrencyHandler,
 * which other screens can call with their own choice. That function makes one handler entry per
 * configured currency, with a piece template if it has a 3D object and a counter if the caller
 * wants one, then adds the layer for flying icons. The order of creation matters, since it decides
 * what draws over what on the canvas.
 */
#include "game/scenes/CurrencyPrefab.h"

#include "game/scenes/UiRect.h"

#include "engine/anim/Animator.h"
#include "engine/ComponentApi.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/SphereCollider.h"
#include "engine/render/Camera.h"
#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "game/economy/CurrenciesHandler.h"
#include "game/scenes/CurrencyConfig.h"
#include "game/scenes/GameAssets.h"
#include "game/scenes/LevelContext.h"

#include <algorithm>
#include <memory>

using namespace engine;

namespace {

// The physical piece a currency throws: a small body with a collider that matches its look.
PrefabRef PieceTemplate(const std::string& name, const CurrencyConfig::Object3D& object) {
  // Name and object are captured by value because the prefab runs this builder later, when the
  // caller's temporary name is already gone.
  return std::make_shared<Prefab>(name, [name, object](Scene& s, Transform* parent) -> SceneObject& {
    SceneObject& o = s.CreateObject(name, parent);
    MeshRenderer& renderer = o.AddComponent<MeshRenderer>();
    renderer.size = object.size;
    if (object.mesh == "Sphere") {
      renderer.mesh = MeshKind::Sphere;
      // The collider takes half the largest side, so a size of {0.3, 0.5, 0.4} gives a radius of
      // 0.25.
      o.AddComponent<SphereCollider>().radius = std::max({object.size.x, object.size.y, object.size.z}) * 0.5f;
    } else {
      // A cylinder is only drawn as one: it collides as a box of the same size.
      renderer.mesh = object.mesh == "Cylinder" ? MeshKind::Cylinder : MeshKind::Box;
      o.AddComponent<BoxCollider>().size = object.size;
    }
    renderer.SetSharedMaterial(std::make_shared<Material>(name, object.color));
    o.AddComponent<Rigidbody>().SetMass(object.mass);
    o.SetActive(false);  // the fly-out activates and places each piece it throws
    return o;
  });
}

}  // namespace

void BuildCurrencies(LevelContext& context) {
  const CurrencyConfig& config = context.assets.currencies;
  BuildCurrencyHandler(context.scene, config, context.canvas, context.runCamera.GetComponent<Camera>(),
                       [&config](CurrencyTypes type) {
                         // Capturing the config by reference is enough, because the predicate is
                         // called only while the handler is being built and is not stored.
                         for (const CurrencyConfig::Entry& entry : config.currencies)
                           if (entry.type == type) return entry.counter;
                         return false;
                       });
}

CurrenciesHandler& BuildCurrencyHandler(Scene& s, const CurrencyConfig& config, Transform& canvas, Camera* cam,
                                        const std::function<bool(CurrencyTypes)>& showsCounter) {
  // This is null on a canvas without a transition circle; new objects then simply stay where they
  // were added.
  Transform* transition = canvas.Find("TransitionCircle");
  // Under the screen transition, which must still close over everything.
  auto belowTransition = [transition](SceneObject& o) {
    // The circle's index is read again on each call, since every object slipped in beneath it can
    // move it. Objects placed later therefore end up above the ones placed earlier but still under
    // the circle.
    if (transition) o.transform().SetSiblingIndex(transition->GetSiblingIndex());
  };

  SceneObject& handlerObject = s.CreateObject("CurrenciesHandler");
  CurrenciesHandler& handler = handlerObject.AddComponent<CurrenciesHandler>();
  handler.min3DCurrencyExplosionForce = config.min3DCurrencyExplosionForce;
  handler.max3DCurrencyExplosionForce = config.max3DCurrencyExplosionForce;
  handler.outBack = AnimationCurve::EaseOutBack();
  handler.inSine = AnimationCurve::EaseInSine();
  handler.canvas = canvas.gameObject().GetComponent<Canvas>();
  handler.cam = cam;
  // The level screen is an overlay canvas: it has no camera of its own, so canvasCam stays empty.

  int counters = 0;
  for (const CurrencyConfig::Entry& entry : config.currencies) {
    CurrenciesHandler::Currency currency;
    currency.name = entry.name;
    currency.iconScale = entry.iconScale;
    currency.type = entry.type;
    currency.icon = entry.icon;
    // Pieces are named after the type, for example "Coins3D". A currency without a 3D object
    // leaves its template unset.
    if (entry.object3D) currency.objectTemplate = PieceTemplate(ToString(entry.type) + "3D", *entry.object3D);

    // A currency without a counter still gets its handler entry, but its amount text, animator and
    // icon target are left unset.
    if (showsCounter(entry.type)) {
      // Counters stack down the top right corner, the first beside the level label in the top row.
      const std::string stem = ToString(entry.type);
      // Only counters actually shown are counted, so a currency without one leaves no hole in the
      // stack. The first sits at y -420, the second at -840 and the third at -1260; with a height
      // of 380, each step of 420 leaves a gap of 40.
      SceneObject& counter = UiRect(s, stem + "Counter", canvas, {1, 1}, {1, 1},
                                  {-500, -420 - 420 * static_cast<float>(counters)}, {900, 380});
      belowTransition(counter);
      Image& pill = counter.AddComponent<Image>();
      pill.sprite = "pill";
      pill.type = Image::Type::Sliced;
      pill.color = Color(0.f, 0.f, 0.f, 0.35f);
      pill.raycastTarget = false;
      SceneObject& icon = UiRect(s, stem + "Icon", counter.transform(), {0, 0.5f}, {0, 0.5f}, {170, 0}, {300, 300});
      Image& iconImage = icon.AddComponent<Image>();
      iconImage.sprite = entry.icon;
      iconImage.preserveAspect = true;
      iconImage.raycastTarget = false;
      // The amount keeps inside the pill: a long one ("1000K") shrinks to fit its box.
      SceneObject& label = UiRect(s, stem + "Text", counter.transform(), {0, 0.5f}, {0, 0.5f}, {600, 0}, {520, 320});
      Text& text = label.AddComponent<Text>();
      text.fontSize = 200;
      text.bestFit = true;
      text.alignment = TextAnchor::MiddleLeft;
      text.raycastTarget = false;
      Animator& anim = counter.AddComponent<Animator>();
      // The trigger is registered under the handler's own constant, so the name it fires and the
      // name known here cannot drift apart.
      anim.AddTrigger(std::string(CurrenciesHandler::kPopTrigger));
      currency.amountText = &text;
      currency.anim = &anim;
      // Points at the icon rather than the whole counter, so the target is the picture itself.
      currency.iconTarget = &icon.transform();
      ++counters;
    }
    // Moving the entry is fine because its pointers refer to scene components, not to this local
    // variable.
    handler.currencies.push_back(std::move(currency));
  }

  // The layer the flying icons cross, above the panels; the template itself stays hidden.
  SceneObject& layer = UiRect(s, "FlyingIcons", canvas, {0, 0}, {1, 1}, {0, 0}, {0, 0});
  // Called after the counters were placed, which puts the flying icons over them as well as under
  // the transition.
  belowTransition(layer);
  SceneObject& floating = UiRect(s, "FloatingIcon", layer.transform(), {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {220, 220});
  Image& floatingImage = floating.AddComponent<Image>();
  floatingImage.preserveAspect = true;
  // Icons in flight must not swallow presses meant for the controls they pass over.
  floatingImage.raycastTarget = false;
  floating.SetActive(false);
  handler.floatingIcon = &floatingImage;
  return handler;
}
