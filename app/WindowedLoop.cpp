#include "WindowedLoop.h"

#include "AppLifecycle.h"
#include "CommandLine.h"
#include "StartupClock.h"

#include "engine/audio/AudioBackend.h"
#include "engine/audio/NullAudioBackend.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/platform/SdlApp.h"
#include "engine/platform/SdlMixerBackend.h"
#include "engine/platform/SdlRumbleHaptics.h"
#include "engine/services/Haptics.h"

#include <algorithm>
#include <cstdio>
#include <vector>

namespace app {

namespace {
// What is left once the device is closed: ticks are taken and nothing is felt.
class NoHaptics : public engine::HapticsBackend {
 public:
  void Play(engine::HapticPattern) override {}
};
}  // namespace

struct WindowedLoop::State {
  engine::SdlApp window;
  engine::SdlRumbleHaptics* rumble = nullptr;  // installed once the first frame is up; owned by the services
  bool mixerInstalled = false;

  void InstallRumble();
};

WindowedLoop::WindowedLoop() : state_(std::make_unique<State>()) {}
WindowedLoop::~WindowedLoop() = default;

bool WindowedLoop::DisplayPresent() { return engine::SdlApp::DisplayAvailable(); }

bool WindowedLoop::Open(engine::World& world, const Options& options, const std::string& assets,
                        const std::string& programCache, std::shared_ptr<const engine::SpriteSheet> sprites) {
  State& s = *state_;
  engine::WindowOptions window;
  window.assetsDirectory = assets;
  window.sprites = std::move(sprites);
  window.programCachePath = programCache;
  if (options.screenGiven) {
    window.width = options.screenWidth;
    window.height = options.screenHeight;
  }
  if (!s.window.Open(window)) return false;
  world.screenWidth = s.window.pixelWidth();
  world.screenHeight = s.window.pixelHeight();

  // Without an audio device the game stays on the silent backend; it plays on, with the same timing.
  auto mixer = std::make_unique<engine::SdlMixerBackend>();
  if (mixer->Open()) {
    world.services().Set<engine::AudioBackend>(std::unique_ptr<engine::AudioBackend>(mixer.release()));
    s.mixerInstalled = true;
  }
  return true;
}

void WindowedLoop::State::InstallRumble() {
  if (rumble) return;
  auto device = std::make_unique<engine::SdlRumbleHaptics>();
  rumble = device.get();
  engine::Haptics::Install(std::move(device));
}

int WindowedLoop::Run(engine::World& world, ScriptPlayer* script, std::optional<double> seconds,
                      const std::atomic<bool>& stopRequested, bool measureStartup, bool measureFrames) {
  State& s = *state_;
  engine::LoopHooks hooks;
  hooks.beforeFrame = [&](double loopSeconds) {
    if (seconds && loopSeconds + 1e-9 >= *seconds) return true;
    return script && script->FeedDue(world, loopSeconds);
  };
  // Rumble devices are looked for once the first frame is up: nothing can be felt before anything is seen, and
  // the search (the haptic subsystem walks the input devices) stays off the start-up.
  hooks.framePresented = [&s, measureStartup](uint64_t frame) {
    if (measureStartup) {
      std::printf("startup: %.1f ms from program start to the first presented frame\n",
                  SecondsSinceProgramStart() * 1000.0);
      std::fflush(stdout);
    }
    s.InstallRumble();
    return measureStartup && frame >= 1;
  };
  hooks.backgroundChanged = [&world](bool background) { OnBackgroundChanged(world, background); };
  hooks.devicesChanged = [&s] {
    if (s.rumble) s.rumble->RescanDevices();
  };
  int maxDrawCalls = 0;
  std::vector<double> frameMs;
  if (measureFrames) {
    hooks.frameMeasured = [&](int drawCalls, double workSeconds) {
      maxDrawCalls = std::max(maxDrawCalls, drawCalls);
      frameMs.push_back(workSeconds * 1000.0);
    };
  }
  const engine::LoopStats stats = s.window.Run(world, hooks, stopRequested);
  if (measureFrames && !frameMs.empty()) {
    // The first frame carries the driver's first shader builds; it is the start-up's cost, counted there.
    const double first = frameMs.front();
    std::vector<double> rest(frameMs.begin() + 1, frameMs.end());
    if (rest.empty()) rest.push_back(first);
    std::sort(rest.begin(), rest.end());
    const size_t n = rest.size();
    const double median = n % 2 ? rest[n / 2] : (rest[n / 2 - 1] + rest[n / 2]) / 2;
    std::printf("frames: %zu frames, max draw calls %d, frame time median %.2f ms, max %.2f ms (first %.2f ms)\n",
                frameMs.size(), maxDrawCalls, median, rest.back(), first);
    std::fflush(stdout);
  }
  engine::Log::Info("Window: {} frames in {:.1f} s", stats.frames, stats.seconds);
  return 0;
}

void WindowedLoop::Close(engine::World& world) {
  State& s = *state_;
  // Sources of a scene still alive would call into a closed mixer; the silent backend takes them over.
  if (s.mixerInstalled) world.services().Set<engine::AudioBackend>(std::make_unique<engine::NullAudioBackend>());
  if (s.rumble) engine::Haptics::Install(std::make_unique<NoHaptics>());
  s.mixerInstalled = false;
  s.rumble = nullptr;
  s.window.Close();
}

}  // namespace app
