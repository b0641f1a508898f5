/*
 * Goes through the components of a built scene that hold sprite names and stops at the first name
 * the catalogue doesn't know. It has to run after the builders have filled in those fields, since
 * it sees only the values set at that moment.
 */
#include "game/scenes/SpriteNames.h"

#include "engine/ComponentApi.h"
#include "engine/ui/Image.h"
#include "game/flow/InGameUI.h"
#include "game/scenes/SpriteCatalog.h"
#include "game/ui/HoldButton.h"

#include <fmt/format.h>

#include <string>

void RequireKnownSprites(const engine::Scene& scene, const SpriteCatalog& sprites) {
  // An empty name passes, because Has accepts it. The field text is what tells apart several names
  // on one component, such as the three pictures of a hold button.
  auto require = [&sprites](const engine::Component& owner, const char* field, const std::string& name) {
    if (!sprites.Has(name))
      throw UnknownSpriteError(fmt::format("'{}': {} names the sprite \"{}\", which sprites.json does not hold",
                                           owner.gameObject().name(), field, name));
  };
  for (const engine::Image* image : scene.FindObjectsOfType<engine::Image>(true)) require(*image, "the image", image->sprite);
  for (const InGameUI* ui : scene.FindObjectsOfType<InGameUI>(true)) {
    require(*ui, "soundOnSprite", ui->soundOnSprite);
    require(*ui, "soundOffSprite", ui->soundOffSprite);
    require(*ui, "fillToggleOnSprite", ui->fillToggleOnSprite);
    require(*ui, "fillToggleOffSprite", ui->fillToggleOffSprite);
    require(*ui, "handleToggleOnSprite", ui->handleToggleOnSprite);
    require(*ui, "handleToggleOffSprite", ui->handleToggleOffSprite);
  }
  // Only one of these pictures can be on the button's image at a time, so the image check above
  // would miss a misspelt pressed or disabled one.
  for (const Korvel::Helpers::HoldButton* button : scene.FindObjectsOfType<Korvel::Helpers::HoldButton>(true)) {
    require(*button, "normalImage", button->buttonValues.normalImage);
    require(*button, "pressedImage", button->buttonValues.pressedImage);
    require(*button, "disabledImage", button->buttonValues.disabledImage);
  }
}
