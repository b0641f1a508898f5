#pragma once
// Floating numbers over the world (damage, payouts). Game code calls NumberPopup::Show; the installed backend
// draws them. With none installed, Show does nothing. Main thread only.
#include "engine/math/Math.h"

#include <memory>

namespace engine {

class NumberPopupBackend {
 public:
  virtual ~NumberPopupBackend() = default;
  virtual void Show(const Vector3& worldPosition, float value, const Color& color) = 0;
};

class NumberPopup {
 public:
  static void Show(Vector3 worldPosition, float value, Color color);

  // Installs `backend` as the current world's popup backend and returns it.
  static NumberPopupBackend& Install(std::unique_ptr<NumberPopupBackend> backend);
};

}  // namespace engine
