/*
 * Writes the pop-up's texts and then turns the panel on; OnTutorialStarted turns it off without
 * changing them.
 */
#include "game/ui/InfoPanel.h"

#include "engine/ui/Text.h"
#include "game/helpers/SceneInstance.h"

#include <fmt/format.h>

namespace Korvel::Helpers {

InfoPanel* InfoPanel::GetInstance() { return Helpers::RegisteredOrFound(Instance); }

void InfoPanel::ShowPanel(int32_t i, int32_t from, int32_t to) {
  const bool known = i >= 0 && static_cast<size_t>(i) < infos.size();
  // With two messages, -1 and 2 fall back to an empty Info, which also clears the texts an earlier
  // message left.
  const Info shown = known ? infos[static_cast<size_t>(i)] : Info{};
  if (labelText) labelText->text = shown.label;
  if (descriptionText) descriptionText->text = shown.description;
  if (levelFromText) levelFromText->text = fmt::format("Level {0}", from);
  if (levelToText) levelToText->text = fmt::format("Level {0}", to);
  if (panel) panel->SetActive(true);
}

void InfoPanel::OnTutorialStarted() {
  if (panel) panel->SetActive(false);
}

}  // namespace Korvel::Helpers
