#pragma once
// RAII handle of one subscription: dropping or disposing it cancels. Safe in any destruction order:
// a subscription that outlives its source does nothing when disposed. Move-only. Main thread only.
#include <cstdint>
#include <memory>

namespace engine {

namespace detail {
// Whatever a subscription can cancel: a subscriber list, a running timer, a pool's preload.
class Cancellable {
  public:
    virtual ~Cancellable() = default;
    virtual void Cancel(uint64_t id) = 0;
    virtual bool Live(uint64_t id) const = 0;
};
}  // namespace detail

class Subscription {
  public:
    Subscription() = default;
    Subscription(std::weak_ptr<detail::Cancellable> source, uint64_t id)
        : _source(std::move(source)), _id(id) {}
    ~Subscription() { Dispose(); }
    Subscription(Subscription&& other) noexcept : _source(std::move(other._source)), _id(other._id) {
        other._id = 0;
    }
    Subscription& operator=(Subscription&& other) noexcept {
        if (this != &other) {
            Dispose();
            _source = std::move(other._source);
            _id = other._id;
            other._id = 0;
        }
        return *this;
    }
    Subscription(const Subscription&) = delete;
    Subscription& operator=(const Subscription&) = delete;

    void Dispose() {
        if (_id == 0) return;
        const uint64_t id = _id;
        _id = 0;
        // The lock keeps the source alive while it cancels, even if cancelling frees its last owner.
        if (auto source = _source.lock()) source->Cancel(id);
        _source.reset();
    }
    // True while the handler can still be called: not cancelled, the source alive and not ended.
    bool Active() const {
        if (_id == 0) return false;
        auto source = _source.lock();
        return source && source->Live(_id);
    }

  private:
    std::weak_ptr<detail::Cancellable> _source;
    uint64_t _id = 0;
};

}  // namespace engine
