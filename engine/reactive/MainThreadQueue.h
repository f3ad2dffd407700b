#pragma once
// Work handed to the main loop from other threads (network results, SDK callbacks). Post from any
// thread; Drain runs on the main thread, once per frame, in posting order. Work posted while a
// drain runs waits for the next one. Nothing posted is ever run off the main thread.
#include <cstddef>
#include <functional>
#include <mutex>
#include <vector>

namespace engine {

class MainThreadQueue {
  public:
    MainThreadQueue();
    MainThreadQueue(const MainThreadQueue&) = delete;
    MainThreadQueue& operator=(const MainThreadQueue&) = delete;

    // Thread-safe. Empty work is ignored.
    void Post(std::function<void()> work);

    // Main thread only. Runs the work posted before this call and returns how many ran. A piece of
    // work that throws is logged as an error and the rest still runs. Not re-entrant: a Drain from
    // inside posted work returns 0.
    size_t Drain();

    size_t Pending() const;

  private:
    mutable std::mutex _mutex;
    std::vector<std::function<void()>> _pending;  // guarded by _mutex
    std::vector<std::function<void()>> _running;  // main thread only; swapped with _pending
    bool _draining = false;                       // main thread only: a nested Drain does nothing
};

}  // namespace engine
