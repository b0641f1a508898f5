#pragma once
// The card library's interface, built under a given canvas: the card list, the equip slots, the details
// panel, the equip choice, the two pack offers, the bought-card level labels and the reveal panel, wired to
// one CardsHandler (the collection) and one CardPanel (the details panel). The card screen calls this once
// when it builds its scene; the collection makes its card views when it starts (the next frame).
//
// The library's own controls fill the rectangle [areaMin, areaMax] of the canvas (fractions of its width
// and height; by default the lower 70 %, leaving the top to the screen's balances and stats); from the bottom
// up: offers and bought-card level, the card list, the slot row. The details panel, the equip choice and the
// reveal panel are overlays built after everything else, so they draw over the screen's own controls; the
// reveal panel catches every press while it is shown.
//
// Controls by name (for taps, scripts and the autopilot):
//   Card0 … CardN-1       the list's card view of the card with that ID, wherever the list moved it: opens
//                         the details panel (not while an equip choice waits or a reveal runs)
//   Enhance               details panel: spend copies on the next level (interactable when ready)
//   Equip                 details panel: start the equip choice (interactable when the card is owned and a
//                         slot is open; shown while the card is not equipped); the slots then shake
//   Unequip               details panel: take the card out of its slot (shown while it is equipped)
//   CloseCardPanel        details panel: close it
//   Slot0 … SlotK-1       an equip slot: during the equip choice puts the card there (when open); otherwise
//                         opens the details panel of the card it holds. Slot k opens at the shown level given
//                         by the k-th entry of "slots" in cards.json, and its lock label names that level.
//   CancelEquip           equip choice: cancel it
//   BuyOffer1, BuyOffer2  buy the first or second pack (interactable, uncovered, when affordable)
//   CloseBoughtCardPanel  reveal panel: close it once every drawn card is shown; the cards then join the
//                         collection
// Labels: BoughtCardLevel ("Level N" or "Level MAX"), BoughtCardCounter ("count/needed"), PriceText1,
// PriceText2, and on the reveal panel RevealLevel, RevealCounter.
#include "engine/math/Math.h"

struct GameAssets;
namespace engine {
class Scene;
class Transform;
}  // namespace engine
namespace Korvel::Cards {
class CardsHandler;
}

Korvel::Cards::CardsHandler& BuildCardLibrary(engine::Scene& scene, engine::Transform& canvas, const GameAssets& assets,
                                              engine::Vector2 areaMin = {0.f, 0.f}, engine::Vector2 areaMax = {1.f, 0.7f});
