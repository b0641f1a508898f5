#include "engine/platform/SdlRumbleHaptics.h"

#include "engine/core/Engine.h"

#include <SDL.h>
#include <gtest/gtest.h>

using namespace engine;

namespace {

// Test machines have no rumble device: the backend must then find none and take every tick quietly, and the
// global flag must still keep ticks away from it.
TEST(SdlRumbleHaptics, WithoutADeviceNothingIsFeltAndTheFlagStillApplies) {
  Engine world;
  auto& rumble = static_cast<SdlRumbleHaptics&>(Haptics::Install(std::make_unique<SdlRumbleHaptics>()));
  if (rumble.hasDevice()) GTEST_SKIP() << "this machine has a rumble device: " << rumble.deviceName();
  EXPECT_TRUE(rumble.deviceName().empty());
  Haptics::Play(HapticPattern::Selection);
  EXPECT_EQ(rumble.ticksFelt(), 0);
  Haptics::SetEnabled(false);
  Haptics::Play(HapticPattern::Selection);
  rumble.RescanDevices();
  EXPECT_FALSE(rumble.hasDevice());
  EXPECT_EQ(rumble.ticksFelt(), 0);
}

}  // namespace
