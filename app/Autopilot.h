#pragma once
// The autopilot: plays the game headless the way a person would, through the same input a finger gives.
// Each frame it looks at the open level: on the start screen it buys the upgrades it can afford and taps
// the start panel (after every other completed level it first visits the card screen: see LibraryVisit.h);
// during the run it picks a lateral line (the best gate, away from bombs, toward gold) and
// drags the finger toward it; when the completion panel shows it presses the next-level control. It never
// calls the game's operations itself, so what it does is what a player could do.
#include "LibraryVisit.h"
#include "engine/core/Ref.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace engine {
class Engine;
class Scene;
}  // namespace engine
class InGameUI;
class MovementHandler;
class Multiplier;
class Bomb;
class Gold;
class FinishCube;

namespace app {

class Autopilot {
 public:
  // `levelsToPlay`: stop once that many levels have been completed and the next one has opened;
  // empty: play until stopped.
  // `levelLimitSeconds`: a level still played that long after its tap (seconds of the run's clock, which a
  // headless run counts in frames) stops the pilot, as a stalled one; empty: no limit.
  explicit Autopilot(std::optional<int> levelsToPlay, std::optional<double> levelLimitSeconds = std::nullopt);

  // Called before each frame: reads the active scene and feeds this frame's pointer input.
  void FeedInput(engine::Engine& world);

  // The requested levels are done.
  bool finished() const;
  int completedLevels() const { return completed_; }
  // The level number ("fakeLevel") that outlasted the level limit, which stopped the pilot.
  std::optional<int> stalledLevel() const { return stalledLevel_; }

  // From the tap on the start panel until the next level screen stands (or the pilot stops).
  bool playingLevel() const { return phase_ == Phase::Run || phase_ == Phase::Finished || phase_ == Phase::Loading; }

  // The lateral position the finger is steering the character toward (for tests and the measuring mode).
  std::optional<float> steeringTarget() const { return targetX_; }

 private:
  enum class Phase { WaitForScreen, Shop, Library, Start, Run, Finished, Loading };

  // Picks the upgrade to buy now (the lowest level among those the screen lets us press), or -1.
  int ChooseUpgrade(const InGameUI& ui) const;
  // Chooses the lateral line for this frame and drags the finger toward it.
  void Steer(engine::Engine& world, engine::Scene& scene);
  void LiftFinger(engine::Engine& world);
  // Follows the nearest cube coming at the character (`dz` ahead of it); one the arms hold off becomes the
  // cube to give way to.
  void WatchHeldOff(const engine::Ref<FinishCube>* nearest, float dz);
  // Taps the centre of a named control: down this frame, up the next. False when no such control shows.
  bool Press(engine::Engine& world, const std::string& objectName);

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
  const SceneIndex& Index(engine::Engine& world, engine::Scene& scene);

  std::optional<int> levelsToPlay_;
  std::optional<double> levelLimitSeconds_;
  double levelStartSeconds_ = 0;  // the run's clock at the tap of the level being played
  std::optional<int> stalledLevel_;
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
  // The nearest cube coming at the character, the closest it has come and for how many frames it has come no
  // nearer; and the cube the pilot gives way to because the arms hold it off.
  engine::Ref<FinishCube> nearestAhead_;
  float nearestClosest_ = 0;
  int nearestStillFrames_ = 0;
  engine::Ref<FinishCube> givingWayTo_;
  int pressesThisScreen_ = 0;
  SceneIndex index_;
  std::vector<float> candidates_, scores_;  // Steer's lateral lines and their scores, kept for their storage
  std::optional<LibraryVisit> visit_;
  int visitedAfter_ = 0;  // the completed-level count of the last visit to the card screen
};

}  // namespace app
