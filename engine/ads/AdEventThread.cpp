/*
 * Outside the browser build, passes a job to a worker through one mutex-guarded slot; one
 * condition variable wakes the worker, the other releases the caller.
 */
#include "engine/ads/AdEventThread.h"

namespace engine::ads {

#ifdef __EMSCRIPTEN__

AdEventThread::AdEventThread() = default;
AdEventThread::~AdEventThread() = default;

void AdEventThread::Run(std::function<void()> job) {
    job();
}

#else

AdEventThread::AdEventThread() : _thread([this] { Loop(); }) {}

AdEventThread::~AdEventThread() {
    {
        std::lock_guard lock(_mutex);
        _quit = true;
    }
    _wake.notify_all();
    _thread.join();
}

void AdEventThread::Run(std::function<void()> job) {
    std::unique_lock lock(_mutex);
    _job = std::move(job);
    _jobDone = false;
    _wake.notify_all();
    _done.wait(lock, [this] { return _jobDone; });
}

void AdEventThread::Loop() {
    std::unique_lock lock(_mutex);
    for (;;) {
        _wake.wait(lock, [this] { return _quit || _job; });
        if (_job) {
            std::function<void()> job = std::move(_job);
            // A moved-from std::function may still test true, and the wait above would then pass
            // with no new job.
            _job = nullptr;
            lock.unlock();
            job();
            lock.lock();
            _jobDone = true;
            _done.notify_all();
            continue;
        }
        // Tested after _job, so a job already in the slot still runs before the thread ends.
        if (_quit) return;
    }
}

#endif

}  // namespace engine::ads
