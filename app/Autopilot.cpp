#include "Autopilot.h"

#include "engine/ComponentApi.h"
#include "engine/input/Input.h"
#include "engine/ui/Button.h"
#include "engine/ui/UIEventSystem.h"
#include "game/arm/MovementHandler.h"
#include "game/economy/SaveLoadManager.h"
#include "game/flow/GameManager.h"
#include "game/flow/InGameUI.h"
#include "game/run/Bomb.h"
#include "game/run/FinishCube.h"
#include "game/run/Gold.h"
#include "game/run/Multiplier.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace app {

namespace {

// A person looks at the screen for a moment before tapping, and does not tap twice within a frame.
constexpr int kFramesBeforeShopping = 8;
constexpr int kFramesBetweenPresses = 3;
constexpr int kFramesBeforeStart = 6;
constexpr int kFramesBeforeNext = 10;
// A screen's worth of presses that buy nothing means the screen is not what we think: start the run.
constexpr int kMaxPressesPerScreen = 40;
// The card screen is visited after the first completed level and every second one after it.
constexpr int kLevelsPerLibraryVisit = 2;

// How far ahead the pilot looks, in world units along the track, and how much nearer objects count.
constexpr float kLookAhead = 16.f;
constexpr float kBehindMargin = 0.5f;
constexpr float kNearWeight = 0.18f;
// Lateral half-widths within which the character's buff zone meets an object: a little inside the real
// reach for what it wants, a little outside it for the bombs it must miss.
constexpr float kGateHalfWidth = 1.3f;
constexpr float kGoldHalfWidth = 0.7f;
constexpr float kBombHalfWidth = 1.1f;
constexpr float kCubeHalfWidth = 0.9f;
// Lining up with the middle of what it wants leaves room for the object's drift after a punch.
constexpr float kCentreBias = 0.35f;
// Worth of one unit of each gate kind, and of a pickup, as a player weighs them: punch speed wins runs,
// years pick the hands, coins buy upgrades; a bomb's 20 years are worth dodging hard.
constexpr float kPunchRateWorth = 6.f;
constexpr float kYearWorth = 1.f;
constexpr float kGoldGateWorth = 0.5f;
constexpr float kGoldPickupWorth = 14.f;
constexpr float kBombWorth = -45.f;
constexpr float kCubeWorth = 10.f;
constexpr float kSameLane = 0.5f;
// Arms that knock a cube back as far as it slides between two punches hold it off for ever, hovering at
// the edge of their reach. A cube that has come no nearer than this for three seconds is let pass: the
// pilot steers out of its way as out of a bomb's, wider than the arms reach sideways (aim 0.5 + cube 0.8),
// and lets it fall: the first cube to fall ends the run.
constexpr float kNearerUnits = 0.1f;
constexpr int kHeldOffFrames = 90;
constexpr float kGiveWayHalfWidth = 1.5f;
// Staying put is worth a little, so equal choices do not make the finger jitter.
constexpr float kMoveCost = 0.4f;
constexpr float kCandidateStep = 0.1f;
// A finger moves at most this share of the screen width a frame; near an edge it lifts and grips again
// in the middle, as a thumb does.
constexpr float kMaxFingerStepShare = 0.04f;
constexpr float kEdgeShare = 0.06f;
constexpr float kFingerHeightShare = 0.3f;
constexpr float kArrivedUnits = 0.05f;

bool ActiveInScene(const engine::Component& c) { return c.gameObject().activeInHierarchy(); }

struct Obstacle {
  float x;
  float dz;
  float halfWidth;
  float worth;
};

// What lies outside the look-ahead scores nothing, so it is left out of the list the candidates are weighed
// against: a dense track has most of its objects out of sight, and every candidate line walks the list.
bool InSight(float dz) { return !(dz < -kBehindMargin || dz > kLookAhead); }

void AddInSight(std::vector<Obstacle>& out, const Obstacle& o) {
  if (InSight(o.dz)) out.push_back(o);
}

float GateWorth(const Multiplier& gate) {
  const float v = static_cast<float>(gate.textValue);
  switch (gate.Doorstate) {
    case DoorState::PunchRate:
      return v * kPunchRateWorth;
    case DoorState::Year:
      return v * kYearWorth;
    case DoorState::Gold:
      return v * kGoldGateWorth;
  }
  return 0;
}

// The object when it is still sliding toward the character (alive, active, not yet caught by the buff
// zone), else null.
template <class T>
const T* StillComing(const engine::Ref<T>& ref) {
  const T* object = ref.get();
  return object && ActiveInScene(*object) && !object->isBuff && !object->isBuffPlayer ? object : nullptr;
}

// Objects still sliding toward the character, relative to it.
template <class T>
void Collect(const std::vector<engine::Ref<T>>& objects, const engine::Vector3& player, float halfWidth, float worth,
             std::vector<Obstacle>& out) {
  for (const engine::Ref<T>& ref : objects) {
    const T* object = StillComing(ref);
    if (!object) continue;
    const engine::Vector3 p = object->transform().position();
    AddInSight(out, {p.x, p.z - player.z, halfWidth, worth});
  }
}

// Lines nearer the middle of what the pilot wants score more.
void AddAimedWorth(const float* __restrict xs, float* __restrict sums, size_t begin, size_t end, const Obstacle& o,
                   float nearness) {
  const float x = o.x, halfWidth = o.halfWidth, worth = o.worth;
  for (size_t c = begin; c < end; ++c) {
    const float off = std::fabs(xs[c] - x);
    const float aim = 1.f - kCentreBias * off / halfWidth;
    sums[c] += aim * worth / nearness;
  }
}

template <class T>
std::vector<engine::Ref<T>> Refs(const std::vector<T*>& objects) {
  return {objects.begin(), objects.end()};
}

}  // namespace

Autopilot::Autopilot(std::optional<int> levelsToPlay, std::optional<double> levelLimitSeconds)
    : levelsToPlay_(levelsToPlay), levelLimitSeconds_(levelLimitSeconds) {
  if (levelsToPlay_ && *levelsToPlay_ <= 0) finished_ = true;
}

bool Autopilot::finished() const { return finished_; }

bool Autopilot::Press(engine::Engine& world, const std::string& objectName) {
  const auto centre = engine::UIEventSystem::ScreenCenterOf(objectName);
  if (!centre) return false;
  world.input().FeedPointerDown(*centre);
  releasePending_ = true;
  fingerDown_ = false;
  return true;
}

void Autopilot::LiftFinger(engine::Engine& world) {
  if (fingerDown_) world.input().FeedPointerUp();
  fingerDown_ = false;
}

int Autopilot::ChooseUpgrade(const InGameUI& ui) const {
  int best = -1;
  int bestLevel = 0;
  for (int id = 0; id < static_cast<int>(ui.incrementals.size()); ++id) {
    const InGameUI::Incremental& upgrade = ui.incrementals[static_cast<size_t>(id)];
    // Only what the screen offers: a button that shows and can be pressed.
    if (!upgrade.button || !upgrade.button->interactable || !upgrade.button->gameObject().activeInHierarchy())
      continue;
    const int level = SaveLoadManager::GetIncrementalLevel(id);
    if (best < 0 || level < bestLevel) {
      best = id;
      bestLevel = level;
    }
  }
  return best;
}

void Autopilot::FeedInput(engine::Engine& world) {
  if (releasePending_) {
    world.input().FeedPointerUp();
    releasePending_ = false;
    return;
  }
  if (finished_) return;
  if (levelLimitSeconds_ && playingLevel() && world.clock().realtime - levelStartSeconds_ > *levelLimitSeconds_) {
    // A level that will not end: stop here, so that the run reports it instead of playing on for ever.
    stalledLevel_ = SaveLoadManager::GetFakeLevel();
    finished_ = true;
    LiftFinger(world);
    return;
  }
  engine::Scene* scene = world.scenes().active();
  InGameUI* ui = screen_.get();

  switch (phase_) {
    case Phase::WaitForScreen: {
      InGameUI* live = InGameUI::instance.get();
      if (!scene || !live || live->isLoading || !live->tapToStartPanel ||
          !live->tapToStartPanel->activeInHierarchy())
        return;
      screen_ = live;
      if (levelsToPlay_ && completed_ >= *levelsToPlay_) {
        // The last requested level is done and the next one stands ready, saved as a player leaves it.
        finished_ = true;
        return;
      }
      phase_ = Phase::Shop;
      waitFrames_ = kFramesBeforeShopping;
      pressesThisScreen_ = 0;
      targetX_.reset();
      cubeLane_.reset();
      nearestAhead_ = nullptr;
      nearestStillFrames_ = 0;
      givingWayTo_ = nullptr;
      return;
    }
    case Phase::Shop: {
      if (!ui) {
        phase_ = Phase::WaitForScreen;
        return;
      }
      if (waitFrames_-- > 0) return;
      const int id = ChooseUpgrade(*ui);
      if (id >= 0 && pressesThisScreen_ < kMaxPressesPerScreen &&
          Press(world, "buyIncremental" + std::to_string(id))) {
        ++pressesThisScreen_;
        waitFrames_ = kFramesBetweenPresses;
        return;
      }
      // Now and then, between levels, a look at the card screen; its scene replaces this one, and the level
      // screen that stands again afterwards is shopped at and started as usual.
      if (completed_ % kLevelsPerLibraryVisit == 1 && visitedAfter_ != completed_) {
        visitedAfter_ = completed_;
        visit_.emplace();
        phase_ = Phase::Library;
        return;
      }
      phase_ = Phase::Start;
      waitFrames_ = kFramesBeforeStart;
      return;
    }
    case Phase::Library:
      if (!visit_ || visit_->FeedInput(world)) {
        visit_.reset();
        phase_ = Phase::WaitForScreen;
      }
      return;
    case Phase::Start: {
      if (!ui) {
        phase_ = Phase::WaitForScreen;
        return;
      }
      if (ui->levelStarted) {
        phase_ = Phase::Run;
        levelStartSeconds_ = world.clock().realtime;
        return;
      }
      if (waitFrames_-- > 0) return;
      if (!Press(world, "StartLevel")) phase_ = Phase::WaitForScreen;
      waitFrames_ = kFramesBeforeStart;
      return;
    }
    case Phase::Run: {
      if (!ui) {
        fingerDown_ = false;
        phase_ = Phase::WaitForScreen;
        return;
      }
      const bool completePanel = ui->levelCompletePanel && ui->levelCompletePanel->activeInHierarchy();
      const bool failPanel = ui->levelFailPanel && ui->levelFailPanel->activeInHierarchy();
      if (completePanel || failPanel) {
        LiftFinger(world);
        if (completePanel) ++completed_;
        phase_ = Phase::Finished;
        waitFrames_ = kFramesBeforeNext;
        return;
      }
      if (scene) Steer(world, *scene);
      return;
    }
    case Phase::Finished: {
      if (!ui) {
        phase_ = Phase::WaitForScreen;
        return;
      }
      if (waitFrames_-- > 0) return;
      const bool completed = ui->levelCompletePanel && ui->levelCompletePanel->activeInHierarchy();
      if (Press(world, completed ? "LoadNextLevel" : "RestartLevel")) phase_ = Phase::Loading;
      return;
    }
    case Phase::Loading:
      // The old screen goes with its scene; the new one is picked up once it stands.
      if (!ui) phase_ = Phase::WaitForScreen;
      return;
  }
}

const Autopilot::SceneIndex& Autopilot::Index(engine::Engine& world, engine::Scene& scene) {
  const uint64_t load = world.scenes().loadCount();
  if (index_.load == load && !index_.movement.empty()) return index_;
  index_.load = load;
  index_.movement = Refs(scene.FindObjectsOfType<MovementHandler>(true));
  index_.gates = Refs(scene.FindObjectsOfType<Multiplier>(true));
  index_.bombs = Refs(scene.FindObjectsOfType<Bomb>(true));
  index_.gold = Refs(scene.FindObjectsOfType<Gold>(true));
  index_.cubes = Refs(scene.FindObjectsOfType<FinishCube>(true));
  return index_;
}

void Autopilot::WatchHeldOff(const engine::Ref<FinishCube>* nearest, float dz) {
  if (!nearest) return;
  if (*nearest != nearestAhead_) {
    nearestAhead_ = *nearest;
    nearestClosest_ = dz;
    nearestStillFrames_ = 0;
  } else if (dz < nearestClosest_ - kNearerUnits) {
    nearestClosest_ = dz;
    nearestStillFrames_ = 0;
  } else if (++nearestStillFrames_ >= kHeldOffFrames) {
    // Given way to once, it stays let through until it has gone by (fallen or caught), or the pilot
    // would step back into its lane as soon as it comes nearer.
    givingWayTo_ = nearestAhead_;
  }
}

void Autopilot::Steer(engine::Engine& world, engine::Scene& scene) {
  const SceneIndex& index = Index(world, scene);
  MovementHandler* movement = nullptr;
  for (const engine::Ref<MovementHandler>& ref : index.movement)
    if (MovementHandler* m = ref.get(); m && ActiveInScene(*m)) {
      movement = m;
      break;
    }
  if (!movement || !movement->player || !movement->enabled() || movement->swerveSpeed == 0) {
    LiftFinger(world);
    return;
  }
  const engine::Vector3 player = movement->player->position();
  const float lo = std::min(movement->swerveRangeMin, movement->swerveRangeMax);
  const float hi = std::max(movement->swerveRangeMin, movement->swerveRangeMax);

  std::vector<Obstacle> ahead;
  for (const engine::Ref<Multiplier>& ref : index.gates) {
    const Multiplier* gate = StillComing(ref);
    if (!gate) continue;
    const engine::Vector3 p = gate->transform().position();
    AddInSight(ahead, {p.x, p.z - player.z, kGateHalfWidth, GateWorth(*gate)});
  }
  Collect(index.bombs, player, kBombHalfWidth, kBombWorth, ahead);
  Collect(index.gold, player, kGoldHalfWidth, kGoldPickupWorth, ahead);

  // At the finish the pilot holds the lane of the first cube it sees: it takes the cubes that come down
  // that lane and lets the others pass: the first cube that slips by ends the run soonest.
  if (!cubeLane_) {
    float nearest = 1e30f;
    for (const engine::Ref<FinishCube>& ref : index.cubes) {
      const FinishCube* cube = StillComing(ref);
      if (!cube) continue;
      const engine::Vector3 p = cube->transform().position();
      if (p.z - player.z < nearest) {
        nearest = p.z - player.z;
        cubeLane_ = p.x;
      }
    }
  }
  if (cubeLane_) {
    const engine::Ref<FinishCube>* nearest = nullptr;
    float nearestDz = 0;
    for (const engine::Ref<FinishCube>& ref : index.cubes) {
      const FinishCube* cube = StillComing(ref);
      if (!cube) continue;
      const engine::Vector3 p = cube->transform().position();
      const float dz = p.z - player.z;
      if (ref == givingWayTo_) {
        AddInSight(ahead, {p.x, dz, kGiveWayHalfWidth, kBombWorth});
        continue;
      }
      // Whatever its lane, a cube in front of the character is one the arms may be holding off.
      if (std::fabs(p.x - player.x) < kGiveWayHalfWidth && dz > -kBehindMargin && (!nearest || dz < nearestDz)) {
        nearest = &ref;
        nearestDz = dz;
      }
      if (std::fabs(p.x - *cubeLane_) < kSameLane) AddInSight(ahead, {p.x, dz, kCubeHalfWidth, kCubeWorth});
    }
    WatchHeldOff(nearest, nearestDz);
  }

  // The best line: what it lines up with, nearer rows first, less what it costs to get there. Each object
  // adds to the candidate lines within its half-width only, found by bisection (the lines rise, and so does
  // their offset from it): a dense track has hundreds in sight and most lines miss each. Every line still
  // sums its objects in list order, so it scores exactly as when it walked them all.
  candidates_.clear();
  for (float x = lo; x <= hi + 1e-4f; x += kCandidateStep) candidates_.push_back(x);
  scores_.resize(candidates_.size());
  for (size_t c = 0; c < candidates_.size(); ++c) scores_[c] = -kMoveCost * std::fabs(candidates_[c] - player.x);
  // The lines an object reaches are a run of neighbours, and each adds to its own score: plain loops over
  // two separate arrays, which the compiler can run several lines at a time with the same roundings.
  const float* const xs = candidates_.data();
  float* const sums = scores_.data();
  for (const Obstacle& o : ahead) {
    const auto first = std::partition_point(candidates_.begin(), candidates_.end(),
                                            [&o](float x) { return x - o.x < -o.halfWidth; });
    const auto last = std::partition_point(first, candidates_.end(), [&o](float x) { return !(x - o.x > o.halfWidth); });
    const size_t begin = static_cast<size_t>(first - candidates_.begin());
    const size_t end = static_cast<size_t>(last - candidates_.begin());
    const float nearness = 1.f + kNearWeight * std::max(o.dz, 0.f);
    if (o.worth > 0) {
      AddAimedWorth(xs, sums, begin, end, o, nearness);
    } else {
      // Nothing to aim at: every line it reaches loses the same (1 x worth is the worth itself).
      const float loss = o.worth / nearness;
      for (size_t c = begin; c < end; ++c) sums[c] += loss;
    }
  }
  float bestX = std::clamp(player.x, lo, hi);
  float bestScore = -1e30f;
  for (size_t c = 0; c < candidates_.size(); ++c)
    if (scores_[c] > bestScore + 1e-4f) {
      bestScore = scores_[c];
      bestX = candidates_[c];
    }
  targetX_ = bestX;

  const auto width = static_cast<float>(world.screenWidth);
  const auto height = static_cast<float>(world.screenHeight);
  const float fingerY = height * kFingerHeightShare;
  if (regripFrames_ > 0) {
    --regripFrames_;
    return;
  }
  if (!fingerDown_) {
    fingerX_ = width * 0.5f;
    world.input().FeedPointerDown({fingerX_, fingerY});
    fingerDown_ = true;
    return;
  }
  const float error = bestX - player.x;
  if (std::fabs(error) < kArrivedUnits) return;
  // A drag across the whole width moves the character 10 x swerveSpeed units.
  const float pixelsPerUnit = width / (movement->swerveSpeed * 10.f);
  const float maxStep = width * kMaxFingerStepShare;
  const float step = std::clamp(error * pixelsPerUnit, -maxStep, maxStep);
  const float next = fingerX_ + step;
  if (next < width * kEdgeShare || next > width * (1.f - kEdgeShare)) {
    LiftFinger(world);
    regripFrames_ = 1;
    return;
  }
  fingerX_ = next;
  world.input().FeedPointerMove({fingerX_, fingerY});
}

}  // namespace app
