#pragma once
// The shared subscriber list behind values and streams. Delivery is synchronous, in subscription
// order; a subscriber added during a delivery is not called for it, one cancelled is never called
// again; nested deliveries run at once, depth-first. Main thread only.
#include <deque>
#include <functional>
#include <memory>
#include <utility>

#include "engine/reactive/Subscription.h"

namespace engine::detail {

template <class T>
class SubscriberList : public SubscriberListBase, public std::enable_shared_from_this<SubscriberList<T>> {
public:
    using Handler = std::function<void(const T&)>;

    Subscription Add(Handler handler) {
        uint64_t id = ++_nextId;
        _entries.push_back({id, std::move(handler)});
        return Subscription(this->weak_from_this(), id);
    }

    void Cancel(uint64_t id) override {
        for (auto& e : _entries)
            if (e.id == id) e.id = 0;
        _dirty = true;
        Compact();
    }

    void Deliver(const T& value) {
        ++_depth;
        const size_t count = _entries.size();  // later subscribers wait for the next delivery
        for (size_t i = 0; i < count; ++i) {
            // A deque keeps this element in place while the handler adds subscribers; cancelled
            // entries are only compacted once no delivery is running.
            if (_entries[i].id != 0) _entries[i].handler(value);
        }
        --_depth;
        Compact();
    }

    // Delivers to the newest subscriber alone (an observable value greeting a new subscriber).
    void DeliverToNewest(const T& value) {
        if (_entries.empty() || _entries.back().id == 0) return;
        ++_depth;
        _entries.back().handler(value);
        --_depth;
        Compact();
    }

    bool Empty() const {
        for (auto& e : _entries)
            if (e.id != 0) return false;
        return true;
    }
    size_t Count() const {
        size_t n = 0;
        for (auto& e : _entries) n += e.id != 0;
        return n;
    }

private:
    struct Entry {
        uint64_t id;
        Handler handler;
    };
    void Compact() {
        if (_depth > 0 || !_dirty) return;
        _dirty = false;
        std::erase_if(_entries, [](const Entry& e) { return e.id == 0; });
    }

    std::deque<Entry> _entries;
    uint64_t _nextId = 0;
    int _depth = 0;
    bool _dirty = false;
};

}  // namespace engine::detail
