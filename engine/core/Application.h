#pragma once
// The app's frame pacing, quit request and screen size, read from the current world.
namespace engine {

class Application {
 public:
  static int targetFrameRate();
  static void SetTargetFrameRate(int fps);
  static void Quit();
  static bool isQuitting();
};

class Screen {
 public:
  static int width();
  static int height();
};

}  // namespace engine
