#include "engine/services/NumberPopup.h"

#include "engine/core/World.h"

namespace engine {

void NumberPopup::Show(Vector3 worldPosition, float value, Color color) {
  if (NumberPopupBackend* backend = World::Current().services().Get<NumberPopupBackend>())
    backend->Show(worldPosition, value, color);
}

NumberPopupBackend& NumberPopup::Install(std::unique_ptr<NumberPopupBackend> backend) {
  return World::Current().services().Set<NumberPopupBackend>(std::move(backend));
}

}  // namespace engine
