#include "LibraryVisit.h"

#include "ScreenTarget.h"
#include "engine/ComponentApi.h"
#include "engine/ui/Button.h"
#include "game/cards/CardsHandler.h"
#include "game/economy/CurrenciesHandler.h"
#include "game/flow/InGameUI.h"
#include "game/stats/StatUI.h"
#include "game/stats/StatsHandler.h"
#include "game/ui/HoldButton.h"

#include <string>

namespace app {

namespace {

using Korvel::Cards::CardRef;
using Korvel::Cards::CardsHandler;

// A person looks before tapping; panels open and close in a few frames.
constexpr int kFramesBetweenSteps = 6;
constexpr int kFramesToOpen = 90;      // the card screen is a scene load away
constexpr int kStrikes = 8;
constexpr int kFramesBetweenStrikes = 4;
constexpr int kFramesForDiamonds = 90;  // the enemy's diamonds fly in before they count
constexpr int kStatHoldFrames = 15;     // half a second: the first level and a couple of repeats
constexpr int kFramesForReveal = 600;   // a 25-card reveal, with room to spare
constexpr int kFramesBackToLevel = 60;
constexpr int kMaxVisitFrames = 3000;

CardsHandler* LiveCards() {
  CardsHandler* cards = CardsHandler::GetInstance();
  return cards && !cards->spawnedCards.empty() ? cards : nullptr;
}

// The control name of the first card the predicate picks.
template <class Pick>
std::optional<std::string> FirstCardView(const CardsHandler* cards, Pick pick) {
  if (!cards || !cards->cards) return std::nullopt;
  for (int32_t id = 0; id < cards->cards->CardCount(); ++id)
    if (CardRef card = cards->GetCard(id); card && pick(*card)) return "Card" + std::to_string(id);
  return std::nullopt;
}

bool Interactable(const engine::Ref<engine::Button>& button) {
  return button && button->interactable && button->gameObject().activeInHierarchy();
}

}  // namespace

bool LibraryVisit::Shows(const std::string& name) const { return ScreenTargetOf(name).has_value(); }

bool LibraryVisit::Press(engine::Engine& world, const std::string& name) {
  const auto centre = ScreenTargetOf(name);
  if (!centre) return false;
  world.input().FeedPointerDown(*centre);
  releasePending_ = true;
  return true;
}

bool LibraryVisit::Hold(engine::Engine& world, const std::string& name, int frames) {
  const auto centre = ScreenTargetOf(name);
  if (!centre) return false;
  world.input().FeedPointerDown(*centre);
  holdFrames_ = frames;
  return true;
}

void LibraryVisit::Next(Step step, int waitFrames) {
  step_ = step;
  waitFrames_ = waitFrames;
  budget_ = 0;
}

bool LibraryVisit::FeedInput(engine::Engine& world) {
  if (step_ == Step::Done) return true;
  // However the screen answers, a visit ends: after this long the pilot goes back for good.
  if (++framesInVisit_ > kMaxVisitFrames && step_ != Step::Leave) Next(Step::Leave, 0);
  if (framesInVisit_ > 2 * kMaxVisitFrames) return true;
  if (releasePending_) {
    world.input().FeedPointerUp();
    releasePending_ = false;
    return false;
  }
  if (holdFrames_ > 0) {
    if (--holdFrames_ == 0) world.input().FeedPointerUp();
    return false;
  }
  if (waitFrames_ > 0) {
    --waitFrames_;
    return false;
  }
  switch (step_) {
    case Step::Open:
      if (!Press(world, "OpenCards")) return true;  // no way to the library from here
      Next(Step::Enter, 0);
      budget_ = kFramesToOpen;
      return false;
    case Step::Enter:
      if (LiveCards() && Shows("CloseCards")) {
        Next(Step::Strike, kFramesBetweenSteps);
        return false;
      }
      if (--budget_ <= 0) Next(Step::Leave, 0);
      return false;
    case Step::Strike:
      if (budget_ < kStrikes && Press(world, "TrainingEnemy")) {
        ++budget_;
        waitFrames_ = kFramesBetweenStrikes;
        return false;
      }
      Next(Step::Stat, kFramesForDiamonds);
      return false;
    case Step::Stat: {
      // The first row whose buy button takes a press: it is for sale and affordable.
      if (Korvel::Stats::StatsHandler* stats = Korvel::Stats::StatsHandler::GetInstance()) {
        for (const Korvel::Stats::StatsHandler::StatUnit& row : stats->stats) {
          const Korvel::Stats::StatUI* ui = row.statUI.get();
          if (!ui || !ui->holdButton || !ui->holdButton->interactable()) continue;
          if (Hold(world, ui->holdButton->gameObject().name(), kStatHoldFrames)) break;
        }
      }
      Next(Step::Offer, kFramesBetweenSteps);
      return false;
    }
    case Step::Offer: {
      CardsHandler* cards = LiveCards();
      const bool bought = cards && ((Interactable(cards->purchaseButton2) && Press(world, "BuyOffer2")) ||
                                    (Interactable(cards->purchaseButton1) && Press(world, "BuyOffer1")));
      if (bought) {
        Next(Step::Reveal, kFramesBetweenSteps);
        budget_ = kFramesForReveal;
      } else {
        Next(Step::Enhance, kFramesBetweenSteps);
      }
      return false;
    }
    case Step::Reveal:
      // The close control shows once every drawn card is shown.
      if (Shows("CloseBoughtCardPanel") && Press(world, "CloseBoughtCardPanel")) {
        Next(Step::InfoPanel, kFramesBetweenSteps * 2);
        return false;
      }
      if (--budget_ <= 0) Next(Step::Enhance, 0);
      return false;
    case Step::InfoPanel:
      if (Shows("CloseInfoPanel")) Press(world, "CloseInfoPanel");
      Next(Step::Enhance, kFramesBetweenSteps);
      return false;
    case Step::Enhance: {
      // budget_ counts the presses of this step: the card, Enhance, then the panel's close.
      CardsHandler* cards = LiveCards();
      if (budget_ == 0) {
        cardToEnhance_ = FirstCardView(cards, [](const Korvel::Cards::Card& card) { return card.IsReadyToUpgrade(); });
        if (!cardToEnhance_ || !Press(world, *cardToEnhance_)) {
          Next(Step::Equip, kFramesBetweenSteps);
          return false;
        }
      } else if (budget_ == 1) {
        Press(world, "Enhance");
      } else {
        Press(world, "CloseCardPanel");
        Next(Step::Equip, kFramesBetweenSteps);
        return false;
      }
      ++budget_;
      waitFrames_ = kFramesBetweenSteps;
      return false;
    }
    case Step::Equip: {
      CardsHandler* cards = LiveCards();
      if (budget_ == 0) {
        cardToEquip_.reset();
        if (cards && cards->IsThereSpace())
          cardToEquip_ =
              FirstCardView(cards, [](const Korvel::Cards::Card& card) { return !card.IsLocked() && !card.IsEquipped; });
        if (!cardToEquip_ || !Press(world, *cardToEquip_)) {
          Next(Step::Leave, kFramesBetweenSteps);
          return false;
        }
      } else if (budget_ == 1) {
        if (!Press(world, "Equip")) {
          Press(world, "CloseCardPanel");
          Next(Step::Leave, kFramesBetweenSteps);
          return false;
        }
      } else {
        // The first open, empty slot takes the card.
        bool placed = false;
        if (cards)
          for (size_t k = 0; k < cards->equipSlots.size() && !placed; ++k)
            if (!cards->equipSlots[k].IsLocked() && cards->equipSlots[k].IsEmpty())
              placed = Press(world, "Slot" + std::to_string(k));
        if (!placed) Press(world, "CancelEquip");
        Next(Step::Leave, kFramesBetweenSteps);
        return false;
      }
      ++budget_;
      waitFrames_ = kFramesBetweenSteps;
      return false;
    }
    case Step::Leave:
      if (InGameUI::instance.get()) {
        step_ = Step::Done;
        return false;
      }
      if (budget_-- > 0) return false;
      // Whatever overlay is still up goes first, then the way back; pressed again until the level screen
      // stands.
      for (const char* name : {"CloseInfoPanel", "CancelEquip", "CloseCardPanel", "CloseCards"})
        if (Press(world, name)) break;
      budget_ = kFramesBackToLevel;
      return false;
    case Step::Done:
      return true;
  }
  return true;
}

}  // namespace app
