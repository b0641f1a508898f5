/*
 * Looks the backend up in the current engine's services on each call, so a newly installed one
 * takes effect from the next Show.
 */
#include "engine/services/NumberPopup.h"

#include "engine/core/Engine.h"

namespace engine {

void NumberPopup::Show(Vector3 worldPosition, float value, Color color) {
  if (NumberPopupBackend* backend = Engine::Current().services().Get<NumberPopupBackend>())
    backend->Show(worldPosition, value, color);
}

NumberPopupBackend& NumberPopup::Install(std::unique_ptr<NumberPopupBackend> backend) {
  return Engine::Current().services().Set<NumberPopupBackend>(std::move(backend));
}

}  // namespace engine
