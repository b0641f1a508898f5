#pragma once
// Installs the event log behind analytics and the social SDK into the current world. Haptics and audio keep
// their null backends headless; the windowed loop installs the real ones.
#include <string>

namespace app {
void InstallGameServices(const std::string& eventsPath);
}
