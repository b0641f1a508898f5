#pragma once
// The engine instance: clock, input, routines, scenes and services, and the frame loop that ties them
// together. Exactly one instance is current at a time; the static facades (Time, Input, SceneManager,
// Application, Random) read the current one.
//
// One frame, given the real seconds since the previous one:
//  1. input latches this frame's presses and releases (then UI systems route presses);
//  2. clock: unscaledDeltaTime = real seconds capped at 0.1, deltaTime = that x timeScale;
//  3. Start for components that became active since the last frame;
//  4. physics: while a whole fixedDeltaTime of scaled time is available, every FixedUpdate, one physics
//     step, then the trigger callbacks of that step;
//  5. every Update;  6. routines whose waits are over resume;  7. tweens advance;  8. every LateUpdate;
//  9. end of frame: deferred destroys, due delayed destroys, then a requested scene load;
// 10. render (windowed runs, by the platform loop).
//
// Threads: the instance, and everything its frames call (the services, the save store, the audio backend: the
// "main thread" of their contracts), is used by one thread at a time. Work on the instance's side leaves that
// thread only through ThreadHandOff.h, where the types say what a worker gets: at start-up a worker fills a
// scene list of its own, which TakeScenes then hands to the instance; the window's first frame runs on a
// worker that is handed the instance while the window's thread is handed only the renderer's warm-up, and is
// joined before anything else touches either. (Threads a module keeps inside itself, such as the save
// store's log checkpoints, are that module's own business.)
#include "engine/core/Application.h"
#include "engine/core/FrameProbe.h"
#include "engine/core/RoutineRunner.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Services.h"
#include "engine/core/Time.h"
#include "engine/input/Input.h"

#include <cstdint>
#include <functional>
#include <vector>

namespace engine {

class Engine {
 public:
  Engine();
  ~Engine();
  Engine(const Engine&) = delete;
  Engine& operator=(const Engine&) = delete;

  static Engine& Current();
  static Engine* TryCurrent();
  void MakeCurrent();

  Clock& clock() { return clock_; }
  InputState& input() { return input_; }
  RoutineRunner& routines() { return routines_; }
  SceneRegistry& scenes() { return scenes_; }
  // Takes over the scenes registered in a list of their own (a start-up worker fills one while this thread
  // opens the window); only before any scene is loaded, as it replaces the list.
  void TakeScenes(SceneRegistry&& registered);
  ServiceRegistry& services() { return services_; }

  void Frame(double realSeconds);
  // App focus lost (true) or regained (false): OnApplicationPause on every live component.
  void ApplicationPause(bool paused);

  int targetFrameRate = 30;
  int screenWidth = 1080;
  int screenHeight = 1920;
  bool quitRequested = false;

  // Called at the end of every frame, after a scene load (the program uses it for scripted input).
  std::vector<std::function<void()>> frameEndListeners;
  // Told as each phase of a frame ends (the measuring modes); not owned, null when nobody watches.
  FrameProbe* frameProbe = nullptr;

 private:
  void PhaseEnded(FramePhase phase) {
    if (frameProbe) frameProbe->PhaseEnded(phase);
  }

  Clock clock_;
  InputState input_;
  RoutineRunner routines_;
  SceneRegistry scenes_;
  ServiceRegistry services_;
  Engine* previous_ = nullptr;
};

}  // namespace engine
