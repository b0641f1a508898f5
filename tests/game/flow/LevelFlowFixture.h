#pragma once
// The game's real scenes (boot + levels from the shipped assets) in a test world.
#include "engine/ui/UIEventSystem.h"
#include "game/economy/SaveLoadManager.h"
#include "game/flow/GameManager.h"
#include "game/flow/InGameUI.h"
#include "game/scenes/GameScenes.h"
#include "game/scenes/SpriteCatalog.h"
#include "support/TestWorld.h"

#include <cstdlib>
#include <gtest/gtest.h>

namespace testing_support {

inline std::filesystem::path AssetsDir() {
  const char* env = std::getenv("FISTLINE_ASSETS");
  return env ? std::filesystem::path(env) : std::filesystem::path("assets");
}

struct LevelFlow {
  TestWorld tw;
  LevelFlow() { RegisterGameScenes(tw.world().scenes(), AssetsDir(), SpriteCatalog::LoadFrom(AssetsDir())); }

  // Opens the game as a launch does: the boot scene, then the frames until the level screen stands.
  void Launch() {
    tw.world().scenes().LoadNow(0);
    tw.Frames(3);
  }
  InGameUI& ui() {
    InGameUI* ui = InGameUI::instance.get();
    EXPECT_NE(ui, nullptr);
    return *ui;
  }
  int sceneIndex() { return engine::SceneManager::GetActiveScene().buildIndex(); }
  // Presses the centre of the named control, as a finger would.
  void Press(const std::string& name) {
    auto centre = engine::UIEventSystem::ScreenCenterOf(name);
    ASSERT_TRUE(centre.has_value()) << "no active UI object named " << name;
    tw.Tap(centre->x, centre->y);
  }
  std::vector<engine::AnalyticsEvent>& events() { return tw.analytics().events; }
};

}  // namespace testing_support
