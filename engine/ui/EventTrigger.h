#pragma once
// Pointer events over an element's rectangle, as streams and as an entry list of callbacks that
// callers may replace wholesale (a start area that must forget earlier registrations).
#include <functional>
#include <vector>

#include "engine/reactive/EventStream.h"
#include "engine/ui/PointerHandler.h"

namespace engine {

enum class EventTriggerType { PointerDown, PointerUp, PointerClick };

struct EventTriggerEntry {
    EventTriggerType eventID = EventTriggerType::PointerDown;
    std::vector<std::function<void(const PointerEventData&)>> callback;
};

class EventTrigger : public PointerHandler {
  public:
    // The entries, run in order for every matching event. A callback may change the list; the
    // change takes effect from the next event.
    std::vector<EventTriggerEntry>& Triggers() { return _triggers; }
    void SetTriggers(std::vector<EventTriggerEntry> triggers) { _triggers = std::move(triggers); }

    EventStream<PointerEventData>& OnPointerDown() { return _onDown; }
    EventStream<PointerEventData>& OnPointerUp() { return _onUp; }
    EventStream<PointerEventData>& OnPointerClick() { return _onClick; }

  protected:
    void PointerDown(const PointerEventData& e) override {
        Dispatch(EventTriggerType::PointerDown, e, _onDown);
    }
    void PointerUp(const PointerEventData& e) override { Dispatch(EventTriggerType::PointerUp, e, _onUp); }
    void PointerClick(const PointerEventData& e) override {
        Dispatch(EventTriggerType::PointerClick, e, _onClick);
    }

  private:
    void Dispatch(EventTriggerType type, const PointerEventData& e, EventStream<PointerEventData>& stream);

    std::vector<EventTriggerEntry> _triggers;
    EventStream<PointerEventData> _onDown;
    EventStream<PointerEventData> _onUp;
    EventStream<PointerEventData> _onClick;
};

}  // namespace engine
