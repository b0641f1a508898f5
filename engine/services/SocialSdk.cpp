/*
 * Defers SDK start-up to a frame end and holds activations back until then. The state lives in the
 * current engine's services, and its first use also registers the listener that drives EndOfFrame.
 * Initialize queues callbacks in that state; EndOfFrame flips the flags, then runs the queue.
 */
#include "engine/services/SocialSdk.h"

#include "engine/core/Log.h"
#include "engine/core/Engine.h"

#include <vector>

namespace engine {

namespace {

struct SocialSdkState {
  bool initialized = false;
  bool initializing = false;
  uint64_t requestedInFrame = 0;
  std::vector<std::function<void()>> waiting;

  void EndOfFrame(uint64_t frame) {
    // Requested in frame 10, the end of frame 10 returns here (10 <= 10) and the end of frame 11
    // completes.
    if (!initializing || frame <= requestedInFrame) return;
    // Both flags change before any callback runs, so LogAppActivation called from one passes its
    // check.
    initializing = false;
    initialized = true;
    // A callback may load a scene or call back into the SDK; run a detached list.
    std::vector<std::function<void()>> callbacks;
    callbacks.swap(waiting);
    for (auto& callback : callbacks)
      if (callback) callback();
  }
};

SocialSdkState& State() {
  Engine& world = Engine::Current();
  if (SocialSdkState* state = world.services().Get<SocialSdkState>()) return *state;
  SocialSdkState& state = world.services().Set<SocialSdkState>(std::make_unique<SocialSdkState>());
  // Looked up again each frame: the listener must not outlive the state it serves.
  Engine* owner = &world;
  world.frameEndListeners.push_back([owner] {
    if (SocialSdkState* s = owner->services().Get<SocialSdkState>()) s->EndOfFrame(owner->clock().frameCount);
  });
  return state;
}

}  // namespace

void SocialSdk::Initialize(std::function<void()> onComplete) {
  SocialSdkState& state = State();
  if (state.initialized) return;
  // Only the first call records the frame; later ones join the queue without postponing
  // completion.
  if (!state.initializing) {
    state.initializing = true;
    state.requestedInFrame = Engine::Current().clock().frameCount;
  }
  state.waiting.push_back(std::move(onComplete));
}

bool SocialSdk::IsInitialized() { return State().initialized; }

void SocialSdk::LogAppActivation() {
  if (!State().initialized) {
    Log::Warning("Social SDK: app activation dropped, the SDK is not initialized yet (call it from the "
                 "Initialize callback)");
    return;
  }
  if (SocialSdkBackend* backend = Engine::Current().services().Get<SocialSdkBackend>()) backend->LogAppActivation();
}

SocialSdkBackend& SocialSdk::Install(std::unique_ptr<SocialSdkBackend> backend) {
  return Engine::Current().services().Set<SocialSdkBackend>(std::move(backend));
}

}  // namespace engine
