#include "AutoplayMeter.h"

#include "engine/core/ThreadClock.h"

#include <algorithm>

namespace app {

namespace {
// The frame budget of a 30 fps phone.
constexpr double kFrameBudgetSeconds = 1.0 / 30.0;
}  // namespace

void AutoplayMeter::BeginFrame() {
  frameBegan_ = std::chrono::steady_clock::now();
  frameCpuBegan_ = engine::ThreadCpuSeconds();
}

void AutoplayMeter::EndFrame(bool playing, bool loadedScene, int fps) {
  const double frameSeconds = engine::ThreadCpuSeconds() - frameCpuBegan_;
  const double wallSeconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - frameBegan_).count();
  if (playing && !wasPlaying_) level_ = LevelTiming{};
  if (playing) {
    ++level_.frames;
    level_.cpuSeconds += frameSeconds;
    level_.wallSeconds += wallSeconds;
    // The frame that builds the next scene counts in the level's speed (it ends the level), but its cost is
    // a load, which is told apart from the frames of play.
    double& slot = loadedScene ? level_.loadFrameSeconds : level_.busiestFrameSeconds;
    slot = std::max(slot, frameSeconds);
    if (!loadedScene) level_.busiestWallSeconds = std::max(level_.busiestWallSeconds, wallSeconds);
  }
  if (!playing && wasPlaying_) EndLevel(fps);
  wasPlaying_ = playing;
}

void AutoplayMeter::EndLevel(int fps) {
  ++measured_;
  const double gameSeconds = static_cast<double>(level_.frames) / fps;
  const double speed = level_.cpuSeconds > 0 ? gameSeconds / level_.cpuSeconds : 0;
  const ProcessMemory memory = ReadProcessMemory();
  if (measured_ == settings_.earlyLevel) early_ = memory;
  if (measured_ == settings_.lateLevel) late_ = memory;
  slowestSpeed_ = measured_ == 1 ? speed : std::min(slowestSpeed_, speed);
  busiestFrame_ = std::max(busiestFrame_, level_.busiestFrameSeconds);
  busiestWall_ = std::max(busiestWall_, level_.busiestWallSeconds);
  slowestLoad_ = std::max(slowestLoad_, level_.loadFrameSeconds);
  std::fprintf(settings_.out,
               "measure level %d: %.1f game s in %.1f ms on the main thread, %.1f ms wall (%.0fx real time), "
               "busiest frame %.3f ms (%.2f %% of 33 ms; %.3f ms wall), next scene built in %.3f ms, rss %ld kB, "
               "peak %ld kB\n",
               measured_, gameSeconds, level_.cpuSeconds * 1000, level_.wallSeconds * 1000, speed,
               level_.busiestFrameSeconds * 1000, 100 * level_.busiestFrameSeconds / kFrameBudgetSeconds,
               level_.busiestWallSeconds * 1000, level_.loadFrameSeconds * 1000, memory.rssKb, memory.peakKb);
}

void AutoplayMeter::Report() const {
  if (measured_ <= 0) return;
  std::fprintf(settings_.out,
               "measure: %d levels, slowest %.0fx real time, busiest frame %.3f ms (%.2f %% of 33 ms; %.3f ms wall), "
               "slowest scene build %.3f ms\n",
               measured_, slowestSpeed_, busiestFrame_ * 1000, 100 * busiestFrame_ / kFrameBudgetSeconds,
               busiestWall_ * 1000, slowestLoad_ * 1000);
  if (early_.rssKb > 0 && late_.rssKb > 0)
    std::fprintf(settings_.out,
                 "measure: memory at level %d rss %ld kB peak %ld kB; at level %d rss %ld kB peak %ld kB; "
                 "growth rss %+ld kB peak %+ld kB\n",
                 settings_.earlyLevel, early_.rssKb, early_.peakKb, settings_.lateLevel, late_.rssKb, late_.peakKb,
                 late_.rssKb - early_.rssKb, late_.peakKb - early_.peakKb);
  std::fflush(settings_.out);
}

}  // namespace app
