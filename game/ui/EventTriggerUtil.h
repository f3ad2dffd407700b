#pragma once
// Registers one callback for one pointer event on an event trigger. The start area uses it with
// clearRegisterCalls = true, so whatever was registered there before is dropped. Main thread only.
#include <functional>

#include "engine/ui/EventTrigger.h"

namespace game {

class EventTriggerUtil {
  public:
    EventTriggerUtil() = delete;

    // Adds an entry for `type` holding `call`. With clearRegisterCalls the trigger's whole entry
    // list is replaced by a list holding only this entry; otherwise the entry is appended.
    static void Register(engine::EventTrigger& ET, engine::EventTriggerType type,
                         std::function<void(const engine::PointerEventData&)> call, bool clearRegisterCalls);
};

}  // namespace game
