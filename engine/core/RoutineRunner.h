#pragma once
// Runs the routines of the active world: started at once up to the first wait, resumed in step 6 of each
// frame when their wait is over, and stopped with their owner.
#include "engine/core/Ref.h"
#include "engine/core/Routine.h"

#include <vector>

namespace engine {

class Component;

class RoutineRunner {
 public:
  RoutineRunner() = default;
  ~RoutineRunner();
  RoutineRunner(const RoutineRunner&) = delete;
  RoutineRunner& operator=(const RoutineRunner&) = delete;

  RoutineHandle Start(Component& owner, Routine routine);
  void Stop(RoutineHandle handle);
  void StopAll(Component& owner);
  // Step 6: resume every routine whose wait is over (each at most once a frame).
  void ResumeDue(uint64_t frame, double scaledNow, double realNow);
  size_t runningCount() const;

 private:
  struct Entry {
    Routine::Handle root;
    Component* owner;
    uint64_t id;
    bool running = false;
    bool stopRequested = false;
  };
  void Run(size_t index);
  void Finish(size_t index);
  void Compact();

  std::vector<Entry> entries_;
  uint64_t nextId_ = 1;
  int resumeDepth_ = 0;
  size_t removed_ = 0;
};

}  // namespace engine
