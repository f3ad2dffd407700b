/*
 * Wraps one callback in a trigger entry, then either appends it or makes it the whole list.
 */
#include "game/ui/EventTriggerUtil.h"

#include <utility>
#include <vector>

namespace game {

void EventTriggerUtil::Register(engine::EventTrigger& ET, engine::EventTriggerType type,
                                std::function<void(const engine::PointerEventData&)> call,
                                bool clearRegisterCalls) {
    engine::EventTriggerEntry entry;
    entry.eventID = type;
    entry.callback.push_back(std::move(call));
    if (clearRegisterCalls) {
        // This drops the entries of every event type, not just those registered for the given one.
        std::vector<engine::EventTriggerEntry> fresh;
        fresh.push_back(std::move(entry));
        ET.SetTriggers(std::move(fresh));
    } else {
        ET.Triggers().push_back(std::move(entry));
    }
}

}  // namespace game
