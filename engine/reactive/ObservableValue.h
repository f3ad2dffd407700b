#pragma once
// A value that notifies its subscribers synchronously, in subscription order, whenever it is set to
// a different value (setting the same value notifies nobody); a new subscriber gets the current
// value at once. Main thread only.
#include <memory>

#include "engine/reactive/SubscriberList.h"

namespace engine {

template <class T>
class ObservableValue {
public:
    explicit ObservableValue(T initial = T{})
        : _value(std::move(initial)), _subscribers(std::make_shared<detail::SubscriberList<T>>()) {}
    ObservableValue(const ObservableValue&) = delete;
    ObservableValue& operator=(const ObservableValue&) = delete;

    const T& Value() const { return _value; }

    void SetValue(const T& value) {
        if (_value == value) return;
        _value = value;
        T delivered = _value;  // a nested set may change _value while subscribers run
        _subscribers->Deliver(delivered);
    }

    // Registers first, then delivers the current value, so a change made by that first call still
    // reaches the new subscriber.
    [[nodiscard]] Subscription Subscribe(std::function<void(const T&)> handler) {
        Subscription subscription = _subscribers->Add(std::move(handler));
        T current = _value;
        _subscribers->DeliverToNewest(current);
        return subscription;
    }

    size_t SubscriberCount() const { return _subscribers->Count(); }

private:
    T _value;
    std::shared_ptr<detail::SubscriberList<T>> _subscribers;
};

}  // namespace engine
