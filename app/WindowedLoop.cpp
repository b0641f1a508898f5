#include "WindowedLoop.h"

#include "AppLifecycle.h"
#include "CommandLine.h"
#include "StartupClock.h"

#include "engine/audio/AudioBackend.h"
#include "engine/audio/NullAudioBackend.h"
#include "engine/ComponentApi.h"
#include "engine/core/Log.h"
#include "engine/core/Engine.h"
#include "engine/platform/SdlApp.h"
#include "engine/platform/SdlMixerBackend.h"
#include "engine/platform/SdlRumbleHaptics.h"
#include "engine/render/gl/WorldLabelBoxes.h"
#include "engine/services/Haptics.h"
#include "engine/ui/Text.h"

#include <algorithm>
#include <cstdio>
#include <string>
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
  bool mixerTried = false;
  bool mixerInstalled = false;
  // --label-boxes: the world labels' places on screen, a line each, every drawn frame.
  std::unique_ptr<engine::gl::WorldLabelBoxes> labels;
  std::FILE* labelLog = nullptr;

  void InstallMixer(engine::Engine& world);
  void InstallRumble();
  void LogLabelBoxes(engine::Engine& world, uint64_t frame);
};

namespace {
// A name as one word of the line: whatever blank it holds becomes '_'.
std::string Word(std::string name) {
  std::replace_if(name.begin(), name.end(), [](char c) { return c == ' ' || c == '\t' || c == '\n'; }, '_');
  return name.empty() ? "_" : name;
}
}  // namespace

void WindowedLoop::State::LogLabelBoxes(engine::Engine& world, uint64_t frame) {
  engine::Scene* scene = world.scenes().active();
  if (!labelLog || !scene) return;
  for (const engine::gl::WorldLabelBox& box : labels->Measure(*scene)) {
    const engine::Transform& t = box.label->transform();
    const engine::Transform* root = &t;
    while (root->parent()) root = root->parent();
    const engine::Vector3 at = t.position();
    const std::string rootName = Word(root->gameObject().name()), labelName = Word(t.gameObject().name());
    std::fprintf(labelLog, "%llu %s %s %.1f %.1f %.1f %.1f %.3f %.3f %.3f\n", static_cast<unsigned long long>(frame),
                 rootName.c_str(), labelName.c_str(), box.min.x, box.min.y, box.max.x, box.max.y, at.x, at.y, at.z);
  }
}

bool WindowedLoop::OpenLabelLog(const std::string& path, const std::string& assets) {
  State& s = *state_;
  s.labelLog = std::fopen(path.c_str(), "a");
  if (!s.labelLog) return false;
  s.labels = std::make_unique<engine::gl::WorldLabelBoxes>();
  s.labels->Open(assets + "/fonts");  // logs its own line; without the font no label is reported
  return true;
}

WindowedLoop::WindowedLoop() : state_(std::make_unique<State>()) {}
WindowedLoop::~WindowedLoop() = default;

bool WindowedLoop::DisplayPresent() { return engine::SdlApp::DisplayAvailable(); }

bool WindowedLoop::Open(engine::Engine& world, const Options& options, const std::string& assets,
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
  return true;
}

// The mixer comes once the first frame is up: its library is opened then (not linked), so neither it, nor
// the decoders' libraries it pulls in, nor the audio device are part of the start-up. No sound can have been
// asked for before a first frame (nothing is pressed yet, and the level opens silent), so nothing is lost.
// Without the library or a device the game stays on the silent backend; it plays on, with the same timing.
void WindowedLoop::State::InstallMixer(engine::Engine& world) {
  if (mixerTried) return;
  mixerTried = true;
  auto mixer = std::make_unique<engine::SdlMixerBackend>();
  if (mixer->Open()) {
    world.services().Set<engine::AudioBackend>(std::unique_ptr<engine::AudioBackend>(mixer.release()));
    mixerInstalled = true;
  }
}

void WindowedLoop::State::InstallRumble() {
  if (rumble) return;
  auto device = std::make_unique<engine::SdlRumbleHaptics>();
  rumble = device.get();
  engine::Haptics::Install(std::move(device));
}

int WindowedLoop::Run(engine::Engine& world, ScriptPlayer* script, std::optional<double> seconds,
                      const std::atomic<bool>& stopRequested, bool measureStartup, bool measureFrames) {
  State& s = *state_;
  engine::LoopHooks hooks;
  hooks.beforeFrame = [&](double loopSeconds) {
    if (seconds && loopSeconds + 1e-9 >= *seconds) return true;
    return script && script->FeedDue(world, loopSeconds);
  };
  // Rumble devices are looked for once the first frame is up: nothing can be felt before anything is seen, and
  // the search (the haptic subsystem walks the input devices) stays off the start-up. The mixer likewise.
  hooks.framePresented = [&s, &world, measureStartup](uint64_t frame) {
    s.LogLabelBoxes(world, frame);
    if (measureStartup) {
      std::printf("startup: %.1f ms from program start to the first presented frame, at monotonic %lld ns\n",
                  SecondsSinceProgramStart() * 1000.0, MonotonicNanoseconds());
      std::fflush(stdout);
    }
    s.InstallMixer(world);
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

void WindowedLoop::Close(engine::Engine& world) {
  State& s = *state_;
  // Sources of a scene still alive would call into a closed mixer; the silent backend takes them over.
  if (s.mixerInstalled) world.services().Set<engine::AudioBackend>(std::make_unique<engine::NullAudioBackend>());
  if (s.rumble) engine::Haptics::Install(std::make_unique<NoHaptics>());
  s.mixerInstalled = false;
  s.mixerTried = false;
  s.rumble = nullptr;
  if (s.labelLog) std::fclose(s.labelLog);
  s.labelLog = nullptr;
  s.labels.reset();
  s.window.Close();
}

}  // namespace app
