#pragma once
// A headless engine for tests: a manual clock (1/30 s a frame unless told otherwise), a seeded random
// source, a temporary save store bound to Prefs, recording services (analytics, haptics, social SDK,
// number popups, audio), a scene to build in, and helpers to advance time and drive the pointer and keys.
#include "engine/audio/RecordingAudioBackend.h"
#include "engine/ComponentApi.h"
#include "engine/services/RecordingAnalytics.h"
#include "engine/services/RecordingHaptics.h"
#include "engine/services/RecordingNumberPopup.h"
#include "engine/services/RecordingSocialSdk.h"
#include "engine/store/KeyValueStore.h"

#include <filesystem>
#include <functional>
#include <string>

namespace testing_support {

class TestWorld {
 public:
  explicit TestWorld(uint64_t seed = 1234);
  ~TestWorld();

  engine::Engine& world() { return world_; }
  engine::Scene& scene();

  // Registers `build` as build index `index` and loads it now.
  engine::Scene& LoadScene(std::function<void(engine::Scene&)> build, int index = 1);
  // A scene with nothing in it (build index 1), for tests that create objects by hand.
  engine::Scene& EmptyScene();

  void Frame(double realSeconds = kFrame);
  void Frames(int count, double realSeconds = kFrame);
  // Advances whole frames until at least `seconds` of real time have passed.
  void Seconds(double seconds, double frameSeconds = kFrame);

  void PointerDown(float x, float y) { world_.input().FeedPointerDown({x, y}); }
  void PointerMove(float x, float y) { world_.input().FeedPointerMove({x, y}); }
  void PointerUp() { world_.input().FeedPointerUp(); }
  void Tap(float x, float y);  // down in one frame, up in the next
  void KeyTap(engine::KeyCode key) { world_.input().FeedKeyTap(key); }

  // A fresh temporary directory, removed with the world.
  const std::filesystem::path& tempDir() const { return tempDir_; }

  engine::KeyValueStore& store() { return *store_; }
  // Closes and reopens the save file, as a relaunch of the game would.
  void ReopenStore();
  engine::RecordingAnalytics& analytics() { return *analytics_; }
  engine::RecordingHaptics& haptics() { return *haptics_; }
  engine::RecordingSocialSdk& social() { return *social_; }
  engine::RecordingNumberPopup& popups() { return *popups_; }
  engine::RecordingAudioBackend& audio() { return *audio_; }

  static constexpr double kFrame = 1.0 / 30.0;

 private:
  std::filesystem::path tempDir_;
  std::unique_ptr<engine::KeyValueStore> store_;
  engine::Engine world_;
  engine::RecordingAnalytics* analytics_ = nullptr;
  engine::RecordingHaptics* haptics_ = nullptr;
  engine::RecordingSocialSdk* social_ = nullptr;
  engine::RecordingNumberPopup* popups_ = nullptr;
  engine::RecordingAudioBackend* audio_ = nullptr;
};

}  // namespace testing_support
