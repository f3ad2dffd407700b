#pragma once
// RAII handle of one subscription: dropping or disposing it cancels. Safe in any destruction order:
// a subscription that outlives its source does nothing when disposed.
#include <cstdint>
#include <memory>

namespace engine {

namespace detail {
class SubscriberListBase {
public:
    virtual ~SubscriberListBase() = default;
    virtual void Cancel(uint64_t id) = 0;
};
}  // namespace detail

class Subscription {
public:
    Subscription() = default;
    Subscription(std::weak_ptr<detail::SubscriberListBase> list, uint64_t id) : _list(std::move(list)), _id(id) {}
    ~Subscription() { Dispose(); }
    Subscription(Subscription&& other) noexcept : _list(std::move(other._list)), _id(other._id) { other._id = 0; }
    Subscription& operator=(Subscription&& other) noexcept {
        if (this != &other) {
            Dispose();
            _list = std::move(other._list);
            _id = other._id;
            other._id = 0;
        }
        return *this;
    }
    Subscription(const Subscription&) = delete;
    Subscription& operator=(const Subscription&) = delete;

    void Dispose() {
        if (_id == 0) return;
        if (auto list = _list.lock()) list->Cancel(_id);
        _list.reset();
        _id = 0;
    }
    bool Active() const { return _id != 0 && !_list.expired(); }

private:
    std::weak_ptr<detail::SubscriberListBase> _list;
    uint64_t _id = 0;
};

}  // namespace engine
