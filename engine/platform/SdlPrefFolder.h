#pragma once
// The folder the platform keeps an app's own files in (SDL_GetPrefPath, made when missing): on Android the
// app's internal storage; on Linux $XDG_DATA_HOME/<app>/, else ~/.local/share/<app>/. With a trailing slash;
// empty when there is none (no HOME, or the folder cannot be made).
#include <string>

namespace engine {

std::string SdlPrefFolder(const char* app);

}  // namespace engine
