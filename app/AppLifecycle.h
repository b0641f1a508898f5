#pragma once
// The app going behind another one (Android: the home button, a call, the screen turned off) and coming back.
// Going: every write is already committed when it returns, so nothing extra is saved; the save file's log is
// copied back into the file (an app killed in the background then leaves a file complete without its log), and
// every sound holds. Coming back: the sounds play on. The world's OnApplicationPause runs apart from this.
namespace engine {
class Engine;
}

namespace app {

void OnBackgroundChanged(engine::Engine& world, bool background);

}  // namespace app
