#pragma once
// A popup backend for tests: keeps every popup shown, in order.
#include "engine/services/NumberPopup.h"

#include <vector>

namespace engine {

class RecordingNumberPopup : public NumberPopupBackend {
 public:
  struct Popup {
    Vector3 worldPosition;
    float value;
    Color color;
  };
  // Installs a fresh recorder as the current world's popup backend and returns it.
  static RecordingNumberPopup& Install() {
    return static_cast<RecordingNumberPopup&>(NumberPopup::Install(std::make_unique<RecordingNumberPopup>()));
  }
  void Show(const Vector3& worldPosition, float value, const Color& color) override {
    shown.push_back({worldPosition, value, color});
  }

  std::vector<Popup> shown;
};

}  // namespace engine
