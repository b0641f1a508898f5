/*
 * Relays a switch to or from the background to the bound save store and the audio backend,
 * skipping whichever of the two is absent.
 */
#include "AppLifecycle.h"

#include "engine/audio/AudioBackend.h"
#include "engine/core/Engine.h"
#include "engine/store/KeyValueStore.h"
#include "engine/store/Prefs.h"

namespace app {

void OnBackgroundChanged(engine::Engine& world, bool background) {
  if (background) {
    if (engine::KeyValueStore* store = engine::Prefs::BoundStore()) store->CheckpointNow();
  }
  if (engine::AudioBackend* audio = world.services().Get<engine::AudioBackend>()) audio->SetPaused(background);
}

}  // namespace app
