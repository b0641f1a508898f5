#include "game/flow/Analytics.h"

#include "engine/services/SocialSdk.h"

void Analytics::Awake() {
  // Every scene asks; the SDK starts once. A component gone by the time it completes (the boot scene's)
  // reports nothing, so the start of the app is reported once.
  engine::Ref<Analytics> self = this;
  engine::SocialSdk::Initialize([self] {
    if (self) InitCallback();
  });
}

void Analytics::InitCallback() {
  if (engine::SocialSdk::IsInitialized()) engine::SocialSdk::LogAppActivation();
}

void Analytics::OnApplicationPause(bool paused) {
  // Only a return to the app counts as an activation; going to the background reports nothing.
  if (!paused && engine::SocialSdk::IsInitialized()) engine::SocialSdk::LogAppActivation();
}
