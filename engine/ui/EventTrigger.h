#pragma once
// Raw pointer events for code that wants more than a click (hold-to-repeat buttons): each entry runs its
// callback on one kind of event. PointerUp reaches the object that took the press even when the pointer
// has left it by then; PointerClick only when released over it.
#include "engine/ui/PointerHandler.h"
#include "engine/ui/UIEvent.h"

#include <vector>

namespace engine {

enum class EventTriggerType { PointerDown, PointerUp, PointerClick };

class EventTrigger final : public PointerHandler {
 public:
  struct Entry {
    EventTriggerType eventID = EventTriggerType::PointerDown;
    UIEvent<> callback;
  };
  std::vector<Entry> triggers;

  void Awake() override;
  // Appends an entry of that kind running `action`.
  void AddEntry(EventTriggerType eventID, std::function<void()> action);

  void OnPointerDown(const PointerEventData& data) override;
  void OnPointerUp(const PointerEventData& data) override;
  void OnPointerClick(const PointerEventData& data) override;

 private:
  void Run(EventTriggerType eventID);
};

}  // namespace engine
