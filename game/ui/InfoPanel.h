#pragma once
// A pop-up with a titled message and a from-level and a to-level label; the card buying shows it when the
// bought-card level rises. The messages are the scene's, picked by index. A scene control closes it
// (OnTutorialStarted hides it too).
#include "engine/ComponentApi.h"

#include <cstdint>
#include <string>
#include <vector>

namespace engine {
class Text;
}

namespace Korvel::Helpers {

class InfoPanel : public engine::Component {
 public:
  struct Info {
    std::string label;
    std::string description;
  };

  bool started = false;
  static inline engine::Ref<InfoPanel> Instance;
  std::vector<Info> infos;
  engine::Ref<engine::SceneObject> panel;
  engine::Ref<engine::Text> labelText;
  engine::Ref<engine::Text> descriptionText;
  engine::Ref<engine::Text> levelFromText;
  engine::Ref<engine::Text> levelToText;
  bool ByPassTutorialLimitation = false;

  // The stored panel, else the scene's first one, active or not (which is then stored); null when none.
  static InfoPanel* GetInstance();

  // Shows message `i` with "Level <from>" and "Level <to>". An index the scene has no message for shows the
  // levels with empty texts rather than reading past the list.
  void ShowPanel(int32_t i, int32_t from, int32_t to);
  void OnTutorialStarted();

  void Awake() override { started = true; }
};

}  // namespace Korvel::Helpers
