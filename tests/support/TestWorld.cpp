/*
 * Sets up and takes down the engine that a test runs in. The constructor makes a temporary save
 * store, binds it to Prefs and installs the recording services; the destructor unloads the scene,
 * unbinds the store and deletes the directory.
 */
#include "support/TestWorld.h"

#include "engine/store/Prefs.h"

#include <atomic>
#include <cstdlib>
#include <unistd.h>

namespace testing_support {

namespace {
std::filesystem::path MakeTempDir() {
  // The process id separates test programs running side by side, the counter the worlds within
  // one; a directory left under a reused id is emptied first.
  static std::atomic<int> counter{0};
  auto dir = std::filesystem::temp_directory_path() /
             ("fistline-test-" + std::to_string(::getpid()) + "-" + std::to_string(counter++));
  std::filesystem::remove_all(dir);
  std::filesystem::create_directories(dir);
  return dir;
}
}  // namespace

TestWorld::TestWorld(uint64_t seed)
    : tempDir_(MakeTempDir()), store_(std::make_unique<engine::KeyValueStore>(tempDir_ / "save.db")) {
  world_.MakeCurrent();
  engine::Random::InitState(seed);
  engine::Prefs::Bind(store_.get());
  analytics_ = &engine::RecordingAnalytics::Install();
  haptics_ = &engine::RecordingHaptics::Install();
  social_ = &engine::RecordingSocialSdk::Install();
  popups_ = &engine::RecordingNumberPopup::Install();
  audio_ = &engine::RecordingAudioBackend::Install();
  engine::Haptics::SetEnabled(true);
}

void TestWorld::ReopenStore() {
  // Prefs lets go before the store is destroyed, and the old store is closed before the same file
  // is opened again.
  engine::Prefs::Unbind();
  store_.reset();
  store_ = std::make_unique<engine::KeyValueStore>(tempDir_ / "save.db");
  engine::Prefs::Bind(store_.get());
}

TestWorld::~TestWorld() {
  world_.scenes().UnloadActive();
  engine::Prefs::Unbind();
  // With an error code remove_all reports a failure instead of throwing, which would end the
  // program from a destructor.
  std::error_code ec;
  std::filesystem::remove_all(tempDir_, ec);
}

engine::Scene& TestWorld::scene() { return engine::SceneManager::GetActiveScene(); }

engine::Scene& TestWorld::LoadScene(std::function<void(engine::Scene&)> build, int index) {
  world_.scenes().Register(index, "Test" + std::to_string(index), std::move(build));
  world_.scenes().LoadNow(index);
  return scene();
}

engine::Scene& TestWorld::EmptyScene() {
  return LoadScene([](engine::Scene&) {});
}

void TestWorld::Frame(double realSeconds) { world_.Frame(realSeconds); }

void TestWorld::Frames(int count, double realSeconds) {
  for (int i = 0; i < count; ++i) world_.Frame(realSeconds);
}

void TestWorld::Seconds(double seconds, double frameSeconds) {
  // The small slack absorbs rounding in the summed frame times, which could otherwise cost an
  // extra frame.
  const double end = world_.clock().realtime + seconds - 1e-9;
  while (world_.clock().realtime < end) world_.Frame(frameSeconds);
}

void TestWorld::Tap(float x, float y) {
  PointerDown(x, y);
  Frame();
  PointerUp();
  Frame();
}

}  // namespace testing_support
