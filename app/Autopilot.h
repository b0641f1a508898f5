#pragma once
// The autopilot: plays the game headless the way a person would, through the same input a finger gives.
// Each frame it looks at the open level: on the start screen it buys the upgrades it can afford and taps
// the start panel (after every other completed level it first visits the card screen: see LibraryVisit.h);
// during the run it picks a lateral line (the best gate, away from bombs, toward gold) and
// drags the finger toward it; when the completion panel shows it presses the next-level control. It never
// calls the game's operations itself, so what it does is what a player could do.
#include "LibraryVisit.h"
#include "engine/core/Ref.h"

#include <atomic>
#include <cstdint>
#include <cstdio>
#include <optional>
#include <string>
#include <vector>

namespace engine {
class World;
class Scene;
}  // namespace engine
class InGameUI;
class MovementHandler;
class Multiplier;
class Bomb;
class Gold;
class FinishCube;

namespace app {

struct AutoplaySummary {
  int levels = 0;      // levels completed during this run
  int level = 0;       // the level number shown now ("fakeLevel")
  int64_t coins = 0;   // the coin balance
  int32_t years = 0;   // the saved years
  int cards = 0;               // cards of the collection received at least once
  int32_t boughtCardLevel = 0;  // the saved level of the pack draws
  int64_t diamonds = 0;        // the diamond balance
  uint64_t frames = 0;
};

class Autopilot {
 public:
  // `levelsToPlay`: stop once that many levels have been completed and the next one has opened;
  // empty: play until stopped.
  explicit Autopilot(std::optional<int> levelsToPlay);

  // Called before each frame: reads the active scene and feeds this frame's pointer input.
  void FeedInput(engine::World& world);

  // The requested levels are done.
  bool finished() const;
  int completedLevels() const { return completed_; }

  // From the tap on the start panel until the next level screen stands (or the pilot stops).
  bool playingLevel() const { return phase_ == Phase::Run || phase_ == Phase::Finished || phase_ == Phase::Loading; }

  // The lateral position the finger is steering the character toward (for tests and the measuring mode).
  std::optional<float> steeringTarget() const { return targetX_; }

  // The state of the save file now, as the one-line summary reports it; the collection's keys start with
  // the catalogue's name.
  static AutoplaySummary Summarize(int completedLevels, uint64_t frames, const std::string& cardCatalogue);
  static std::string SummaryJson(const AutoplaySummary& summary);

 private:
  enum class Phase { WaitForScreen, Shop, Library, Start, Run, Finished, Loading };

  // Picks the upgrade to buy now (the lowest level among those the screen lets us press), or -1.
  int ChooseUpgrade(const InGameUI& ui) const;
  // Chooses the lateral line for this frame and drags the finger toward it.
  void Steer(engine::World& world, engine::Scene& scene);
  void LiftFinger(engine::World& world);
  // Taps the centre of a named control: down this frame, up the next. False when no such control shows.
  bool Press(engine::World& world, const std::string& objectName);

  // What the pilot looks at in the open scene, active or not, in creation order (the order a scene scan
  // gives). The track's objects are all built with their scene, so the lists are gathered once a scene:
  // again only when another scene was loaded (the registry's load count moved) or the lists were empty.
  // Destroyed ones read as empty; whether each one is active is read afresh every frame.
  struct SceneIndex {
    std::optional<uint64_t> load;  // the registry's load count when the lists were gathered
    std::vector<engine::Ref<MovementHandler>> movement;
    std::vector<engine::Ref<Multiplier>> gates;
    std::vector<engine::Ref<Bomb>> bombs;
    std::vector<engine::Ref<Gold>> gold;
    std::vector<engine::Ref<FinishCube>> cubes;
  };
  const SceneIndex& Index(engine::World& world, engine::Scene& scene);

  std::optional<int> levelsToPlay_;
  int completed_ = 0;
  bool finished_ = false;
  Phase phase_ = Phase::WaitForScreen;
  engine::Ref<InGameUI> screen_;  // the level screen being played; empty once its scene is gone
  int waitFrames_ = 0;
  bool releasePending_ = false;
  bool fingerDown_ = false;
  float fingerX_ = 0;
  int regripFrames_ = 0;
  std::optional<float> targetX_;
  std::optional<float> cubeLane_;  // the finish lane the pilot holds, once the cubes are in sight
  int pressesThisScreen_ = 0;
  SceneIndex index_;
  std::optional<LibraryVisit> visit_;
  int visitedAfter_ = 0;  // the completed-level count of the last visit to the card screen
};

struct AutoplayResult {
  uint64_t frames = 0;
  double realSeconds = 0;
  AutoplaySummary summary;
};

// What the measuring mode reports, level by level, on the given stream.
struct AutoplayMeasure {
  std::FILE* out = stderr;
  // Levels (counted from 1 in this run) whose memory is reported for comparison at the end.
  int earlyLevel = 10;
  int lateLevel = 100;
};

// Runs frames like the headless loop (1/targetFrameRate real seconds each, no sleeping) with the autopilot
// at the controls, until it has played its levels, the time limit passes or a stop signal arrives.
AutoplayResult RunAutoplay(engine::World& world, Autopilot& pilot, std::optional<double> seconds,
                           const std::atomic<bool>& stopRequested, const AutoplayMeasure* measure = nullptr);

}  // namespace app
