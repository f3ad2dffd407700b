#pragma once
// A value that notifies its subscribers synchronously, in subscription order, whenever it is set to
// a different value (setting the same value notifies nobody); a new subscriber gets the current
// value at once. A set made from inside a notification is delivered at once, depth-first, so a
// subscriber later in the list may hear the newer value before the older one. Movable: the
// subscriptions follow the value. Main thread only.
#include <cstddef>
#include <functional>
#include <memory>
#include <utility>

#include "engine/reactive/SubscriberList.h"

namespace engine {

template <class T>
class ObservableValue {
  public:
    using Handler = std::function<void(const T&)>;

    explicit ObservableValue(T initial = T{}) : _value(std::move(initial)) {}
    ObservableValue(const ObservableValue&) = delete;
    ObservableValue& operator=(const ObservableValue&) = delete;
    ObservableValue(ObservableValue&&) noexcept = default;
    ObservableValue& operator=(ObservableValue&&) noexcept = default;

    const T& Value() const { return _value; }

    void SetValue(const T& value) {
        if (_value == value) return;
        _value = value;
        if (!_subscribers) return;
        // Subscribers get their own copy: a nested set may change _value while they run.
        const T delivered = _value;
        _subscribers->ForEach([&delivered](Handler& handler) { handler(delivered); });
    }

    // Registers first, then delivers the current value, so a change made during that first call
    // still reaches the new subscriber.
    [[nodiscard]] Subscription Subscribe(Handler handler) {
        if (!_subscribers) _subscribers = std::make_shared<detail::SubscriberList<Handler>>();
        Subscription subscription = _subscribers->Add(std::move(handler));
        const T current = _value;
        _subscribers->ForNewest([&current](Handler& h) { h(current); });
        return subscription;
    }

    size_t SubscriberCount() const { return _subscribers ? _subscribers->Count() : 0; }

  private:
    T _value;
    std::shared_ptr<detail::SubscriberList<Handler>> _subscribers;  // made at the first Subscribe
};

}  // namespace engine
