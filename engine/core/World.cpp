/*
 * Runs an engine instance frame by frame and keeps one process-wide pointer to the instance in
 * use. Constructing a world makes it current and remembers the one before; destroying it while
 * current hands the role back, so worlds can nest. The static Time and Input facades are bound to
 * the current world's clock and input, while Application and Screen look the world up on each
 * call.
 */
#include "engine/core/World.h"

#include "engine/core/DebugDraw.h"

#include <cassert>
#include <utility>

namespace engine {

namespace {
World*& CurrentWorld() {
  static World* current = nullptr;
  return current;
}
}  // namespace

// previous_ is read in the initialiser, before MakeCurrent overwrites the pointer it copies.
World::World() : previous_(CurrentWorld()) { MakeCurrent(); }

World::~World() {
  // Scenes go before the services and clock they use.
  scenes_.UnloadActive();
  services_.Clear();
  // A world that is not current leaves the bindings alone. With no previous world, both facades
  // are bound to null.
  if (CurrentWorld() == this) {
    CurrentWorld() = previous_;
    Time::Bind(previous_ ? &previous_->clock_ : nullptr);
    Input::Bind(previous_ ? &previous_->input_ : nullptr);
  }
}

World& World::Current() {
  assert(CurrentWorld() && "No engine instance exists");
  return *CurrentWorld();
}

World* World::TryCurrent() { return CurrentWorld(); }

void World::MakeCurrent() {
  CurrentWorld() = this;
  Time::Bind(&clock_);
  Input::Bind(&input_);
}

void World::TakeScenes(SceneRegistry&& registered) {
  assert(!scenes_.active() && !scenes_.loadPending() && "TakeScenes after a scene was loaded");
  // Repeats the assert's test for builds with NDEBUG: a late call changes nothing instead of
  // replacing a registry in use.
  if (scenes_.active() || scenes_.loadPending()) return;
  scenes_ = std::move(registered);
}

void World::Frame(double realSeconds) {
  DebugDraw::Clear();
  // 1. input
  input_.Latch();
  if (Scene* s = scenes_.active())
    for (size_t i = 0; i < s->systems().size(); ++i) s->systems()[i]->OnInputLatched();
  // 2. clock
  clock_.BeginFrame(realSeconds);
  // 3. Start
  if (Scene* s = scenes_.active()) s->RunStarts();
  // 4. physics steps
  while (clock_.TakeFixedStep()) {
    Scene* s = scenes_.active();
    // Goes on taking steps without a scene, so the accumulated time is used up rather than left
    // for a scene loaded later.
    if (!s) continue;
    clock_.BeginFixedStep();
    s->RunFixedUpdates();
    for (size_t i = 0; i < s->systems().size(); ++i) s->systems()[i]->OnPhysicsStep(clock_.fixedDeltaTime);
    clock_.EndFixedStep();
  }
  // 5. Update
  if (Scene* s = scenes_.active()) s->RunUpdates();
  // 6. routines
  routines_.ResumeDue(clock_.frameCount, clock_.time, clock_.realtime);
  // 7. tweens
  if (Scene* s = scenes_.active())
    for (size_t i = 0; i < s->systems().size(); ++i) s->systems()[i]->OnTweenStep(clock_.deltaTime);
  // 8. LateUpdate
  if (Scene* s = scenes_.active()) s->RunLateUpdates();
  // 9. end of frame
  if (Scene* s = scenes_.active()) s->EndFrame(clock_.time);
  scenes_.ApplyPendingLoad();
  for (auto& listener : frameEndListeners) listener();
}

void World::ApplicationPause(bool paused) {
  if (Scene* s = scenes_.active()) s->RunApplicationPause(paused);
}

int Application::targetFrameRate() { return World::Current().targetFrameRate; }
void Application::SetTargetFrameRate(int fps) { World::Current().targetFrameRate = fps; }
void Application::Quit() { World::Current().quitRequested = true; }
bool Application::isQuitting() { return World::Current().quitRequested; }
int Screen::width() { return World::Current().screenWidth; }
int Screen::height() { return World::Current().screenHeight; }

}  // namespace engine
