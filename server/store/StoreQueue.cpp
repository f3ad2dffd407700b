/*
 * Passes operations from any number of pushing threads to the one that drains them, with the deque
 * and the closed flag both under one mutex. Push either queues an operation or refuses it; the
 * writer then takes work through TakeBatch, or turns it away through RefuseUntil while it cannot
 * commit. Callbacks run with the mutex released, so an answer may push again without deadlock.
 */
#include "server/store/StoreQueue.h"

#include <optional>
#include <type_traits>

namespace server {

void Refuse(StoreOp& op) {
    std::visit(
        [](auto& o) {
            if constexpr (std::is_same_v<std::decay_t<decltype(o)>, FindOp>) {
                o.found(StoreStatus::Unavailable, std::nullopt);
            } else {
                o.done(StoreStatus::Unavailable);
            }
        },
        op);
}

void StoreQueue::Open() {
    std::lock_guard lock(_mutex);
    _closed = false;
}

void StoreQueue::Close() {
    {
        std::lock_guard lock(_mutex);
        _closed = true;
    }
    _wake.notify_all();
}

bool StoreQueue::Closed() const {
    std::lock_guard lock(_mutex);
    return _closed;
}

void StoreQueue::Push(StoreOp op) {
    {
        std::lock_guard lock(_mutex);
        if (!_closed) {
            _ops.push_back(std::move(op));
            _wake.notify_one();
            return;
        }
    }
    // Answered outside the lock: the callback may push again.
    Refuse(op);
}

bool StoreQueue::TakeBatch(std::deque<StoreOp>& batch, size_t max) {
    std::unique_lock lock(_mutex);
    _wake.wait(lock, [&] { return _closed || !_ops.empty(); });
    if (_ops.empty()) return false;  // closed, and everything queued has been handed out
    // The swap moves no single operation, but it hands the batch's old contents to the queue,
    // which is why batch must come in empty.
    if (_ops.size() <= max) {
        batch.swap(_ops);
    } else {
        for (size_t i = 0; i < max; ++i) {
            batch.push_back(std::move(_ops.front()));
            _ops.pop_front();
        }
    }
    return true;
}

bool StoreQueue::RefuseUntil(Clock::time_point until) {
    std::unique_lock lock(_mutex);
    for (;;) {
        // Looked at before _closed, so what was queued ahead of Close is still answered before
        // false is returned.
        if (!_ops.empty()) {
            std::deque<StoreOp> refused;
            refused.swap(_ops);
            lock.unlock();
            for (StoreOp& op : refused) Refuse(op);
            lock.lock();
            continue;
        }
        if (_closed) return false;
        // True here means new work or a close, which the next round sorts out; false means the
        // deadline passed with neither.
        if (_wake.wait_until(lock, until, [&] { return _closed || !_ops.empty(); })) continue;
        return true;
    }
}

void StoreQueue::RefuseQueued() {
    std::deque<StoreOp> refused;
    {
        std::lock_guard lock(_mutex);
        refused.swap(_ops);
    }
    for (StoreOp& op : refused) Refuse(op);
}

}  // namespace server
