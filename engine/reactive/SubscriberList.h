#pragma once
// The shared subscriber list behind values and streams. Delivery is synchronous, in subscription
// order; a subscriber added during a delivery is not called for it, one cancelled is never called
// again; nested deliveries run at once, depth-first. Always owned by a shared_ptr (subscriptions
// hold it weakly). Main thread only.
#include <cstdint>
#include <deque>
#include <memory>
#include <utility>

#include "engine/reactive/Subscription.h"

namespace engine::detail {

template <class Handler>
class SubscriberList final : public Cancellable,
                             public std::enable_shared_from_this<SubscriberList<Handler>> {
  public:
    Subscription Add(Handler handler) {
        const uint64_t id = ++_nextId;
        _entries.push_back({id, std::move(handler)});
        return Subscription(this->weak_from_this(), id);
    }

    void Cancel(uint64_t id) override {
        for (auto& e : _entries) {
            if (e.id == id) {
                e.id = 0;
                _dirty = true;
                break;
            }
        }
        Compact();
    }

    bool Live(uint64_t id) const override {
        for (const auto& e : _entries)
            if (e.id == id) return true;
        return false;
    }

    void CancelAll() {
        for (auto& e : _entries) e.id = 0;
        _dirty = true;
        Compact();
    }

    // Calls invoke(handler) for every subscriber present when the delivery began.
    template <class Invoke>
    void ForEach(Invoke&& invoke) {
        // A handler may drop the last owner of this list (its source destroyed mid-delivery).
        auto keepAlive = this->shared_from_this();
        ++_depth;
        const size_t count = _entries.size();
        for (size_t i = 0; i < count; ++i) {
            // A deque keeps this element in place while the handler adds subscribers; cancelled
            // entries are only compacted once no delivery is running, so the handler stays alive.
            if (_entries[i].id != 0) invoke(_entries[i].handler);
        }
        --_depth;
        Compact();
    }

    // Calls invoke(handler) for the newest subscriber alone (a value greeting its new subscriber).
    template <class Invoke>
    void ForNewest(Invoke&& invoke) {
        if (_entries.empty() || _entries.back().id == 0) return;
        auto keepAlive = this->shared_from_this();
        ++_depth;
        invoke(_entries.back().handler);
        --_depth;
        Compact();
    }

    size_t Count() const {
        size_t n = 0;
        for (const auto& e : _entries) n += e.id != 0;
        return n;
    }

  private:
    struct Entry {
        uint64_t id;  // 0 once cancelled
        Handler handler;
    };
    void Compact() {
        if (_depth > 0) return;
        // Destroying a handler runs its captures' destructors, which may cancel (or even add)
        // subscribers here; the depth guard turns those into marks that the next pass sweeps.
        ++_depth;
        while (_dirty) {
            _dirty = false;
            for (size_t i = 0; i < _entries.size();) {
                if (_entries[i].id != 0) {
                    ++i;
                    continue;
                }
                Handler dead = std::move(_entries[i].handler);
                _entries.erase(_entries.begin() + static_cast<std::ptrdiff_t>(i));
            }
        }
        --_depth;
    }

    std::deque<Entry> _entries;
    uint64_t _nextId = 0;
    int _depth = 0;
    bool _dirty = false;
};

}  // namespace engine::detail
