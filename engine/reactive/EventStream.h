#pragma once
// A stream of events delivered synchronously to the current subscribers; a late subscriber receives
// nothing of the past. A stream may end once, with completion or an error. Main thread only.
#include <functional>
#include <memory>
#include <string>

#include "engine/reactive/SubscriberList.h"

namespace engine {

struct Unit {
    bool operator==(const Unit&) const = default;
};

template <class T>
class EventStream {
public:
    EventStream() : _next(std::make_shared<detail::SubscriberList<T>>()),
                    _end(std::make_shared<detail::SubscriberList<std::string>>()) {}
    EventStream(const EventStream&) = delete;
    EventStream& operator=(const EventStream&) = delete;

    void Publish(const T& value) {
        if (!_ended) _next->Deliver(value);
    }
    // Ends the stream: onCompleted (empty error text) or onError (the error) for every subscriber.
    void Complete() { End(std::string()); }
    void Error(std::string error) { End(error.empty() ? std::string("error") : std::move(error)); }
    bool Ended() const { return _ended; }

    [[nodiscard]] Subscription Subscribe(std::function<void(const T&)> onNext) { return _next->Add(std::move(onNext)); }

    // onEnd receives "" on completion and the error text otherwise. Both handles must be kept.
    struct Subscriptions {
        Subscription next;
        Subscription end;
        void Dispose() {
            next.Dispose();
            end.Dispose();
        }
    };
    [[nodiscard]] Subscriptions Subscribe(std::function<void(const T&)> onNext,
                                          std::function<void(const std::string&)> onEnd) {
        return {_next->Add(std::move(onNext)), _end->Add(std::move(onEnd))};
    }

    size_t SubscriberCount() const { return _next->Count(); }

private:
    void End(const std::string& error) {
        if (_ended) return;
        _ended = true;
        _end->Deliver(error);
    }

    std::shared_ptr<detail::SubscriberList<T>> _next;
    std::shared_ptr<detail::SubscriberList<std::string>> _end;
    bool _ended = false;
};

}  // namespace engine
