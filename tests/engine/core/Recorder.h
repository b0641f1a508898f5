#pragma once
// A component that writes every hook it receives into a shared log, so tests can assert the order.
#include "engine/ComponentApi.h"

#include <string>
#include <vector>

namespace testing_support {

struct HookLog {
  std::vector<std::string> lines;
  void Add(std::string s) { lines.push_back(std::move(s)); }
  size_t Count(const std::string& s) const {
    size_t n = 0;
    for (const auto& l : lines) n += l == s;
    return n;
  }
};

class Recorder : public engine::Component {
 public:
  HookLog* log = nullptr;
  std::string id = "r";
  bool recordFrames = true;  // Update/FixedUpdate/LateUpdate too

  void Awake() override { Add("Awake"); }
  void OnEnable() override { Add("OnEnable"); }
  void Start() override { Add("Start"); }
  void Update() override {
    if (recordFrames) Add("Update");
  }
  void FixedUpdate() override {
    if (recordFrames) Add("FixedUpdate");
  }
  void LateUpdate() override {
    if (recordFrames) Add("LateUpdate");
  }
  void OnDisable() override { Add("OnDisable"); }
  void OnDestroy() override { Add("OnDestroy"); }

 private:
  void Add(const char* hook) {
    if (log) log->Add(id + "." + hook);
  }
};

// Adds a recorder writing to `log` under `id`; `frames` also records Update, FixedUpdate and LateUpdate.
inline Recorder& AddRecorder(engine::SceneObject& o, HookLog& log, std::string id, bool frames = true) {
  auto& r = o.AddComponent<Recorder>();
  r.log = &log;
  r.id = std::move(id);
  r.recordFrames = frames;
  return r;
}

}  // namespace testing_support
