/*
 * Measures autoplay frame by frame and prints a summary for each level and for the whole run.
 * BeginFrame takes the starting readings, PhaseEnded splits the wall time between phases, and
 * EndFrame turns the readings into differences in frame_ and adds them to level_ while a level is
 * played. When play stops, EndLevel prints the level and folds it into the run's extremes, which
 * Report prints at the end. Frames are ranked by CPU time; wall time is only shown beside it.
 */
#include "AutoplayMeter.h"

#include "GameStateName.h"

#include "engine/core/Engine.h"
#include "engine/core/ThreadClock.h"

#include <fmt/format.h>

#include <algorithm>

namespace app {

namespace {
// The frame budget of a 30 fps phone.
constexpr double kFrameBudgetSeconds = 1.0 / 30.0;
// Phases that took less of a frame than this are left out of its description.
constexpr double kPhaseShareShown = 0.02;

double Seconds(std::chrono::steady_clock::duration d) { return std::chrono::duration<double>(d).count(); }
}  // namespace

std::string DescribeMoment(const FrameMoment& moment, int fps) {
  // The seconds are game time, not measured time: level frame 45 at 30 fps reads as 1.50 s.
  std::string text = fmt::format("frame {} of the run, {:.2f} s after the tap (frame {}), ", moment.runFrame,
                                 static_cast<double>(moment.levelFrame) / fps, moment.levelFrame);
  // The string_view makes this compare the names' text rather than their pointers.
  if (moment.stateBefore == std::string_view(moment.stateAfter))
    text += moment.stateBefore;
  else
    text += fmt::format("{} -> {}", moment.stateBefore, moment.stateAfter);
  text += fmt::format(", {} physics step{}, objects +{} -{}, {} page fault{}, {} preemption{}; wall ms by phase:",
                      moment.physicsSteps, moment.physicsSteps == 1 ? "" : "s", moment.objectsCreated,
                      moment.objectsDestroyed, moment.pageFaults, moment.pageFaults == 1 ? "" : "s",
                      moment.preemptions, moment.preemptions == 1 ? "" : "s");
  double total = 0;
  for (double s : moment.phaseWallSeconds) total += s;
  const char* separator = " ";
  for (size_t i = 0; i < moment.phaseWallSeconds.size(); ++i) {
    const double s = moment.phaseWallSeconds[i];
    // With 10 ms in all, a phase under 0.2 ms is left out. The test for zero drops phases that did
    // not run, even when the total is zero too.
    if (s <= 0 || s < kPhaseShareShown * total) continue;
    text += fmt::format("{}{} {:.3f}", separator, engine::FramePhaseName(static_cast<engine::FramePhase>(i)), s * 1000);
    separator = ", ";
  }
  return text;
}

void AutoplayMeter::LogFrame(const char* kind) const {
  // The header goes out with run frame 0, so EndFrame must log before it advances runFrames_.
  if (runFrames_ == 0)
    std::fprintf(settings_.frameLog,
                 "run_frame kind level level_frame state_before state_after physics_steps objects_created "
                 "objects_destroyed cpu_us wall_us page_faults preemptions\n");
  std::fprintf(settings_.frameLog, "%llu %s %d %llu %s %s %d %llu %llu %.1f %.1f %llu %llu\n",
               static_cast<unsigned long long>(frame_.runFrame), kind, frame_.level,
               static_cast<unsigned long long>(frame_.levelFrame), frame_.stateBefore, frame_.stateAfter,
               frame_.physicsSteps, static_cast<unsigned long long>(frame_.objectsCreated),
               static_cast<unsigned long long>(frame_.objectsDestroyed), frame_.cpuSeconds * 1e6,
               frame_.wallSeconds * 1e6, static_cast<unsigned long long>(frame_.pageFaults),
               static_cast<unsigned long long>(frame_.preemptions));
}

void AutoplayMeter::BeginFrame(engine::Engine& world) {
  frame_ = FrameMoment{};
  frame_.runFrame = runFrames_;
  frame_.level = measured_ + 1;
  // On a level's first frame wasPlaying_ is still false and level_ still holds the previous level,
  // so the number is 0 rather than a stale count.
  frame_.levelFrame = wasPlaying_ ? level_.frames : 0;
  frame_.stateBefore = CurrentGameStateName();
  const engine::Scene* scene = world.scenes().active();
  sceneBefore_ = scene;
  createdBefore_ = scene ? scene->objectsCreated() : 0;
  destroyedBefore_ = scene ? scene->objectsDestroyed() : 0;
  interruptionsBefore_ = ReadThreadInterruptions();
  // The clocks are read last, so the cost of the snapshots above stays out of the frame's times.
  frameBegan_ = std::chrono::steady_clock::now();
  phaseBegan_ = frameBegan_;
  frameCpuBegan_ = engine::ThreadCpuSeconds();
}

void AutoplayMeter::PhaseEnded(engine::FramePhase phase) {
  const auto now = std::chrono::steady_clock::now();
  // Each phase is charged with the time since the previous one ended. A phase may end several
  // times in a frame, hence the sum: physics steps of 1 ms and 2 ms give 3 ms and a step count of
  // 2.
  frame_.phaseWallSeconds[static_cast<size_t>(phase)] += Seconds(now - phaseBegan_);
  if (phase == engine::FramePhase::PhysicsStep) ++frame_.physicsSteps;
  phaseBegan_ = now;
}

void AutoplayMeter::EndFrame(engine::Engine& world, bool playing, bool loadedScene, int fps) {
  // Read before anything else, so the meter's own work below is not charged to the frame.
  const double frameSeconds = engine::ThreadCpuSeconds() - frameCpuBegan_;
  const double wallSeconds = Seconds(std::chrono::steady_clock::now() - frameBegan_);
  const ThreadInterruptions interruptions = ReadThreadInterruptions();
  fps_ = fps;
  frame_.cpuSeconds = frameSeconds;
  frame_.wallSeconds = wallSeconds;
  frame_.stateAfter = CurrentGameStateName();
  frame_.pageFaults = interruptions.pageFaults - interruptionsBefore_.pageFaults;
  frame_.preemptions = interruptions.preemptions - interruptionsBefore_.preemptions;
  // Counted on the scene the frame began in, unless the frame built another (which may stand where it stood).
  if (const engine::Scene* scene = world.scenes().active(); !loadedScene && scene && scene == sceneBefore_) {
    frame_.objectsCreated = scene->objectsCreated() - createdBefore_;
    frame_.objectsDestroyed = scene->objectsDestroyed() - destroyedBefore_;
  }
  // Frames outside play are "other" even when they load a scene.
  if (settings_.frameLog) LogFrame(!playing ? "other" : loadedScene ? "load" : "play");
  ++runFrames_;
  // Cleared on the first frame of play, before that frame is added below.
  if (playing && !wasPlaying_) level_ = LevelTiming{};
  if (playing) {
    ++level_.frames;
    level_.cpuSeconds += frameSeconds;
    level_.wallSeconds += wallSeconds;
    // The frame that builds the next scene counts in the level's speed (it ends the level), but its cost is
    // a load, which is told apart from the frames of play.
    if (loadedScene) {
      level_.loadFrameSeconds = std::max(level_.loadFrameSeconds, frameSeconds);
    } else {
      // The wall peak is kept apart from the CPU peak, so the two may come from different frames.
      level_.busiestWallSeconds = std::max(level_.busiestWallSeconds, wallSeconds);
      if (frameSeconds > level_.busiestFrameSeconds) {
        level_.busiestFrameSeconds = frameSeconds;
        // The copy needs frame_ complete, which is why its times and counters are filled in above.
        level_.busiest = frame_;
      }
      KeepAmongBusiest(frame_);
    }
  }
  // The first frame out of play closes the level and adds nothing to it. A failed attempt leaves
  // play too when the level is restarted, so it counts as a measured level of its own.
  if (!playing && wasPlaying_) EndLevel(fps);
  wasPlaying_ = playing;
}

void AutoplayMeter::KeepAmongBusiest(const FrameMoment& moment) {
  // With none to keep, the list stays empty and back() below must not be reached.
  if (settings_.busiestNamed == 0) return;
  if (busiestFrames_.size() == settings_.busiestNamed && moment.cpuSeconds <= busiestFrames_.back().cpuSeconds)
    return;
  // The list runs from most to least CPU time, and a tie goes after its equals. With three kept at
  // 9, 7 and 5 ms, a new 7 lands behind the old 7 and the 5 drops out; a new 5 is turned away
  // above.
  const auto at = std::upper_bound(busiestFrames_.begin(), busiestFrames_.end(), moment,
                                   [](const FrameMoment& a, const FrameMoment& b) { return a.cpuSeconds > b.cpuSeconds; });
  busiestFrames_.insert(at, moment);
  if (busiestFrames_.size() > settings_.busiestNamed) busiestFrames_.pop_back();
}

void AutoplayMeter::EndLevel(int fps) {
  ++measured_;
  const double gameSeconds = static_cast<double>(level_.frames) / fps;
  // 1800 frames at 30 fps are 60 game seconds; done in 0.5 s of CPU time, that is 120x. A CPU
  // reading of zero gives 0 instead of a division by zero.
  const double speed = level_.cpuSeconds > 0 ? gameSeconds / level_.cpuSeconds : 0;
  const ProcessMemory memory = ReadProcessMemory();
  if (measured_ == settings_.earlyLevel) early_ = memory;
  if (measured_ == settings_.lateLevel) late_ = memory;
  // The first level sets the minimum outright, so the field's starting value never competes.
  slowestSpeed_ = measured_ == 1 ? speed : std::min(slowestSpeed_, speed);
  busiestFrame_ = std::max(busiestFrame_, level_.busiestFrameSeconds);
  busiestWall_ = std::max(busiestWall_, level_.busiestWallSeconds);
  slowestLoad_ = std::max(slowestLoad_, level_.loadFrameSeconds);
  // The percentage is CPU time against the frame budget: a busiest frame of 2 ms reads as 6.00 %.
  std::fprintf(settings_.out,
               "measure level %d: %.1f game s in %.1f ms on the main thread, %.1f ms wall (%.0fx real time), "
               "busiest frame %.3f ms (%.2f %% of 33 ms; %.3f ms wall), next scene built in %.3f ms, rss %ld kB, "
               "peak %ld kB\n",
               measured_, gameSeconds, level_.cpuSeconds * 1000, level_.wallSeconds * 1000, speed,
               level_.busiestFrameSeconds * 1000, 100 * level_.busiestFrameSeconds / kFrameBudgetSeconds,
               level_.busiestWallSeconds * 1000, level_.loadFrameSeconds * 1000, memory.rssKb, memory.peakKb);
  // Without a play frame of measurable CPU time no moment was stored, so there is nothing to
  // describe.
  if (level_.busiestFrameSeconds > 0)
    std::fprintf(settings_.out, "measure level %d busiest frame: %s\n", measured_,
                 DescribeMoment(level_.busiest, fps).c_str());
}

void AutoplayMeter::Report() const {
  if (measured_ <= 0) return;
  std::fprintf(settings_.out,
               "measure: %d levels, slowest %.0fx real time, busiest frame %.3f ms (%.2f %% of 33 ms; %.3f ms wall), "
               "slowest scene build %.3f ms\n",
               measured_, slowestSpeed_, busiestFrame_ * 1000, 100 * busiestFrame_ / kFrameBudgetSeconds,
               busiestWall_ * 1000, slowestLoad_ * 1000);
  for (size_t i = 0; i < busiestFrames_.size(); ++i) {
    const FrameMoment& m = busiestFrames_[i];
    std::fprintf(settings_.out, "measure: busiest frame %zu: %.3f ms (%.3f ms wall) at level %d, %s\n", i + 1,
                 m.cpuSeconds * 1000, m.wallSeconds * 1000, m.level, DescribeMoment(m, fps_).c_str());
  }
  // Growth needs both snapshots, so a run that ends before the later level prints no memory line.
  if (early_.rssKb > 0 && late_.rssKb > 0)
    std::fprintf(settings_.out,
                 "measure: memory at level %d rss %ld kB peak %ld kB; at level %d rss %ld kB peak %ld kB; "
                 "growth rss %+ld kB peak %+ld kB\n",
                 settings_.earlyLevel, early_.rssKb, early_.peakKb, settings_.lateLevel, late_.rssKb, late_.peakKb,
                 late_.rssKb - early_.rssKb, late_.peakKb - early_.peakKb);
  std::fflush(settings_.out);
}

}  // namespace app
