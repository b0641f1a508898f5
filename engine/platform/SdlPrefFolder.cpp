#include "engine/platform/SdlPrefFolder.h"

#include <SDL_filesystem.h>
#include <SDL_stdinc.h>

#include <cstdlib>

namespace engine {

std::string SdlPrefFolder(const char* app) {
#if defined(__linux__) && !defined(__ANDROID__)
  // SDL takes a set but empty XDG_DATA_HOME for a folder name and would make /<app>/ at the root; the
  // desktop convention treats it as unset, which the caller's own default does.
  if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && !*xdg) return {};
#endif
  // No organisation folder: the app's name alone, as the save file has always been kept on Linux.
  char* folder = SDL_GetPrefPath("", app);
  if (!folder) return {};
  std::string out(folder);
  SDL_free(folder);
  return out;
}

}  // namespace engine
