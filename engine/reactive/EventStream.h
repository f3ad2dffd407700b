#pragma once
// A stream of events delivered synchronously to the current subscribers, in subscription order; a
// late subscriber receives nothing of the past. A stream ends once, with completion or an error:
// after that nothing more is delivered and a late subscriber hears only the end. Movable: the
// subscriptions follow the stream. Main thread only.
#include <cstddef>
#include <functional>
#include <memory>
#include <string>
#include <utility>

#include "engine/reactive/SubscriberList.h"

namespace engine {

// The payload of streams that only say "it happened" (clicks, timers, frames).
struct Unit {
    bool operator==(const Unit&) const = default;
};

template <class T>
class EventStream {
  public:
    using OnNext = std::function<void(const T&)>;
    // Receives "" on completion and the error text otherwise.
    using OnEnd = std::function<void(const std::string& error)>;

    EventStream() = default;
    EventStream(const EventStream&) = delete;
    EventStream& operator=(const EventStream&) = delete;
    EventStream(EventStream&&) noexcept = default;
    EventStream& operator=(EventStream&&) noexcept = default;

    void Publish(const T& value) {
        if (_ended || !_subscribers) return;
        // Ending from inside a delivery cancels everyone, so the rest of this round is skipped.
        _subscribers->ForEach([&value](Handlers& h) {
            if (h.next) h.next(value);
        });
    }
    void Complete() { End(std::string()); }
    // An empty text still counts as an error: it is reported as "error".
    void Error(std::string error) { End(error.empty() ? std::string("error") : std::move(error)); }
    bool Ended() const { return _ended; }

    // One handle covers both handlers. On an ended stream onEnd runs at once and the handle is empty.
    [[nodiscard]] Subscription Subscribe(OnNext onNext, OnEnd onEnd = {}) {
        if (_ended) {
            if (onEnd) onEnd(_error);
            return {};
        }
        if (!_subscribers) _subscribers = std::make_shared<detail::SubscriberList<Handlers>>();
        return _subscribers->Add({std::move(onNext), std::move(onEnd)});
    }

    size_t SubscriberCount() const { return _subscribers ? _subscribers->Count() : 0; }

  private:
    struct Handlers {
        OnNext next;
        OnEnd end;
    };

    void End(std::string error) {
        if (_ended) return;
        _ended = true;
        _error = std::move(error);
        if (!_subscribers) return;
        auto subscribers = _subscribers;  // a handler may destroy this stream
        const std::string delivered = _error;
        subscribers->ForEach([&delivered](Handlers& h) {
            if (h.end) h.end(delivered);
        });
        subscribers->CancelAll();  // an ended stream holds on to nobody's handlers
    }

    std::shared_ptr<detail::SubscriberList<Handlers>> _subscribers;  // made at the first Subscribe
    bool _ended = false;
    std::string _error;
};

}  // namespace engine
