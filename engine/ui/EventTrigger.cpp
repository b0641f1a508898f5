#include "engine/ui/EventTrigger.h"

#include "engine/core/SceneObject.h"
#include "engine/ui/RectTransform.h"

namespace engine {

void EventTrigger::Awake() { RectTransform::Ensure(gameObject()); }

void EventTrigger::AddEntry(EventTriggerType eventID, std::function<void()> action) {
  Entry entry;
  entry.eventID = eventID;
  entry.callback.AddListener(std::move(action));
  triggers.push_back(std::move(entry));
}

void EventTrigger::Run(EventTriggerType eventID) {
  // Entries added by a callback wait for the next event; each callback is copied before it runs because
  // adding an entry may move the list.
  const size_t count = triggers.size();
  for (size_t i = 0; i < count && i < triggers.size(); ++i) {
    if (triggers[i].eventID != eventID) continue;
    const UIEvent<> callback = triggers[i].callback;
    callback.Invoke();
  }
}

void EventTrigger::OnPointerDown(const PointerEventData&) { Run(EventTriggerType::PointerDown); }
void EventTrigger::OnPointerUp(const PointerEventData&) { Run(EventTriggerType::PointerUp); }
void EventTrigger::OnPointerClick(const PointerEventData&) { Run(EventTriggerType::PointerClick); }

}  // namespace engine
