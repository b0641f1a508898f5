#pragma once
// Installs the program's service backends into the world: the event log behind analytics and the social
// SDK, haptics (none felt without a device) and the audio backend.
#include <string>

namespace engine {
class World;
}

namespace app {
void InstallGameServices(engine::World& world, const std::string& eventsPath);
}
