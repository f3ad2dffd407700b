#include "engine/ui/EventTrigger.h"

namespace engine {

void EventTrigger::Dispatch(EventTriggerType type, const PointerEventData& e,
                            EventStream<PointerEventData>& stream) {
    if (!_triggers.empty()) {
        // A snapshot: a callback that re-registers (and so replaces the list) must not pull the
        // vector out from under this loop. Presses are rare, the copy is cheap.
        const std::vector<EventTriggerEntry> entries = _triggers;
        for (const EventTriggerEntry& entry : entries) {
            if (entry.eventID != type) continue;
            for (const auto& call : entry.callback)
                if (call) call(e);
        }
    }
    stream.Publish(e);
}

}  // namespace engine
