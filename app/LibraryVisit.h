#pragma once
// One visit of the autopilot to the card screen between levels, through the same input a finger gives: it
// opens the screen, strikes the training enemy a few times, holds a stat's buy button it can afford, buys a
// pack it can afford and closes the reveal (and the info panel when the bought-card level rose), levels up
// a card that is ready, equips an owned card into an open slot, and goes back to the level screen. Each step
// it cannot take (nothing affordable, nothing ready, no open slot) is skipped, and every wait is bounded,
// so a visit always ends.
#include <optional>
#include <string>

#include "engine/math/Math.h"

namespace engine {
class Engine;
}

namespace app {

class LibraryVisit {
 public:
  // Called before each frame while the visit runs; true once it is back on the level screen.
  bool FeedInput(engine::Engine& world);

 private:
  enum class Step { Open, Enter, Strike, Stat, Offer, Reveal, InfoPanel, Enhance, Equip, Leave, Done };

  // Down this frame, up the next; false when no such object shows.
  bool Press(engine::Engine& world, const std::string& name);
  // Holds the pointer on the object for `frames` frames.
  bool Hold(engine::Engine& world, const std::string& name, int frames);
  bool Shows(const std::string& name) const;
  void Next(Step step, int waitFrames);

  Step step_ = Step::Open;
  int waitFrames_ = 0;
  int budget_ = 0;          // frames or presses left for the current step
  int holdFrames_ = 0;      // frames the pointer stays down
  int framesInVisit_ = 0;
  bool releasePending_ = false;
  std::optional<std::string> cardToEquip_;
  std::optional<std::string> cardToEnhance_;
};

}  // namespace app
