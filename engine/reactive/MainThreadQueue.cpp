/*
 * Carries callables from any thread to the main one. Post appends to _pending under the mutex;
 * Drain swaps that buffer with the empty _running and calls the batch after releasing the lock, so
 * work can Post again without deadlocking.
 */
#include "engine/reactive/MainThreadQueue.h"

#include <exception>
#include <utility>

#include "engine/core/Log.h"

namespace engine {

namespace {
// Enough for a burst of network replies; both buffers keep their capacity, so a steady frame
// swaps them without allocating.
constexpr size_t RESERVED_WORK = 64;
}  // namespace

MainThreadQueue::MainThreadQueue() {
    _pending.reserve(RESERVED_WORK);
    _running.reserve(RESERVED_WORK);
}

void MainThreadQueue::Post(std::function<void()> work) {
    if (!work) return;
    std::lock_guard lock(_mutex);
    _pending.push_back(std::move(work));
}

size_t MainThreadQueue::Drain() {
    if (_draining) return 0;
    {
        std::lock_guard lock(_mutex);
        if (_pending.empty()) return 0;
        std::swap(_pending, _running);
    }
    // A nested Drain would swap _running while the loop below is still iterating over it.
    _draining = true;
    for (auto& work : _running) {
        try {
            work();
        } catch (const std::exception& e) {
            Log::Error("Main thread work failed: {0}", e.what());
        } catch (...) {
            Log::Error("Main thread work failed: {0}", "unknown exception");
        }
    }
    _draining = false;
    const size_t ran = _running.size();
    // Leaves an empty buffer for the next swap; otherwise finished work would run again.
    _running.clear();
    return ran;
}

size_t MainThreadQueue::Pending() const {
    std::lock_guard lock(_mutex);
    return _pending.size();
}

}  // namespace engine
