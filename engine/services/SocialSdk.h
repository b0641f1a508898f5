#pragma once
// The social platform SDK: initialized once per run of the app, then told about app activations.
//
// Contract:
// - Initialize(onComplete) starts the SDK. It completes on the next frame: at the end of the first frame that
//   begins after the call (a call during a frame, a scene build included, completes at the end of the
//   following frame). Then IsInitialized() turns true and onComplete runs.
// - The SDK initializes once per run. Calls made while it is starting complete with it, each callback once,
//   in call order. A call after it has initialized changes nothing and its callback never runs, so whoever
//   reports app activations from the callback reports them at start only, however many scenes ask.
// - LogAppActivation() reaches the installed backend; before initialization it is dropped with one log line.
// - The state belongs to the world: it survives scene loads. Main thread only.
#include <functional>
#include <memory>

namespace engine {

class SocialSdkBackend {
 public:
  virtual ~SocialSdkBackend() = default;
  virtual void LogAppActivation() = 0;
};

class SocialSdk {
 public:
  static void Initialize(std::function<void()> onComplete);
  static bool IsInitialized();
  static void LogAppActivation();

  // Installs `backend` as the current world's SDK backend and returns it.
  static SocialSdkBackend& Install(std::unique_ptr<SocialSdkBackend> backend);
};

}  // namespace engine
