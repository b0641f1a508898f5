/*
 * Runs the frame loop and tracks which engine is current. A new engine makes itself current and
 * remembers the one before, which its destructor brings back, so nested engines should end in
 * reverse order of creation. Frame looks up the active scene again for each phase instead of
 * holding one pointer throughout, and reports a phase to the probe even when no scene is active.
 */
#include "engine/core/Engine.h"

#include "engine/core/DebugDraw.h"

#include <cassert>
#include <utility>

namespace engine {

namespace {
Engine*& CurrentEngine() {
  static Engine* current = nullptr;
  return current;
}
}  // namespace

Engine::Engine() : previous_(CurrentEngine()) { MakeCurrent(); }

Engine::~Engine() {
  // Scenes go before the services and clock they use.
  scenes_.UnloadActive();
  services_.Clear();
  // If another engine has been made current meanwhile, its clock and input bindings must stay as
  // they are.
  if (CurrentEngine() == this) {
    CurrentEngine() = previous_;
    Time::Bind(previous_ ? &previous_->clock_ : nullptr);
    Input::Bind(previous_ ? &previous_->input_ : nullptr);
  }
}

Engine& Engine::Current() {
  assert(CurrentEngine() && "No engine instance exists");
  return *CurrentEngine();
}

Engine* Engine::TryCurrent() { return CurrentEngine(); }

void Engine::MakeCurrent() {
  CurrentEngine() = this;
  // The static Time and Input facades hold their own binding, so it has to move together with the
  // current engine.
  Time::Bind(&clock_);
  Input::Bind(&input_);
}

void Engine::TakeScenes(SceneRegistry&& registered) {
  assert(!scenes_.active() && !scenes_.loadPending() && "TakeScenes after a scene was loaded");
  // Repeats the assert's test for NDEBUG builds: the call then leaves the existing registry, with
  // its loaded or requested scene, untouched.
  if (scenes_.active() || scenes_.loadPending()) return;
  scenes_ = std::move(registered);
}

void Engine::Frame(double realSeconds) {
  DebugDraw::Clear();
  // 1. input
  input_.Latch();
  if (Scene* s = scenes_.active())
    for (size_t i = 0; i < s->systems().size(); ++i) s->systems()[i]->OnInputLatched();
  // 2. clock
  clock_.BeginFrame(realSeconds);
  PhaseEnded(FramePhase::Input);
  // 3. Start
  if (Scene* s = scenes_.active()) s->RunStarts();
  PhaseEnded(FramePhase::Starts);
  // 4. physics steps
  while (clock_.TakeFixedStep()) {
    Scene* s = scenes_.active();
    // Steps are still taken without a scene, but nothing runs and neither physics phase is
    // reported.
    if (!s) continue;
    clock_.BeginFixedStep();
    s->RunFixedUpdates();
    // With two steps due, the probe hears FixedUpdates, PhysicsStep, FixedUpdates, PhysicsStep.
    PhaseEnded(FramePhase::FixedUpdates);
    for (size_t i = 0; i < s->systems().size(); ++i) s->systems()[i]->OnPhysicsStep(clock_.fixedDeltaTime);
    clock_.EndFixedStep();
    PhaseEnded(FramePhase::PhysicsStep);
  }
  // 5. Update
  if (Scene* s = scenes_.active()) s->RunUpdates();
  PhaseEnded(FramePhase::Updates);
  // 6. routines
  routines_.ResumeDue(clock_.frameCount, clock_.time, clock_.realtime);
  PhaseEnded(FramePhase::Routines);
  // 7. tweens
  if (Scene* s = scenes_.active())
    for (size_t i = 0; i < s->systems().size(); ++i) s->systems()[i]->OnTweenStep(clock_.deltaTime);
  PhaseEnded(FramePhase::Tweens);
  // 8. LateUpdate
  if (Scene* s = scenes_.active()) s->RunLateUpdates();
  PhaseEnded(FramePhase::LateUpdates);
  // 9. end of frame
  if (Scene* s = scenes_.active()) s->EndFrame(clock_.time);
  PhaseEnded(FramePhase::EndOfFrame);
  // Comes after EndFrame, so the outgoing scene finishes its frame before a load can replace it.
  scenes_.ApplyPendingLoad();
  PhaseEnded(FramePhase::SceneLoad);
  // A listener must not add or remove listeners, since changing the vector would invalidate this
  // iteration.
  for (auto& listener : frameEndListeners) listener();
  PhaseEnded(FramePhase::FrameEnd);
}

void Engine::ApplicationPause(bool paused) {
  if (Scene* s = scenes_.active()) s->RunApplicationPause(paused);
}

int Application::targetFrameRate() { return Engine::Current().targetFrameRate; }
void Application::SetTargetFrameRate(int fps) { Engine::Current().targetFrameRate = fps; }
void Application::Quit() { Engine::Current().quitRequested = true; }
bool Application::isQuitting() { return Engine::Current().quitRequested; }
int Screen::width() { return Engine::Current().screenWidth; }
int Screen::height() { return Engine::Current().screenHeight; }

}  // namespace engine
