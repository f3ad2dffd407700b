#include "engine/core/ParallelFor.h"

#include <algorithm>
#include <atomic>
#include <system_error>
#include <thread>
#include <vector>

namespace engine {

unsigned MaxHelperThreads() {
#ifdef __EMSCRIPTEN__
    // Without pthreads Emscripten's hardware_concurrency() says 1, but only because its thread
    // stubs do; a libc with them would say navigator.hardwareConcurrency while this build still
    // could not start a thread.
    return 0;
#else
    const unsigned cores = std::thread::hardware_concurrency();
    return cores > 1 ? cores - 1 : 0;
#endif
}

void ParallelFor(size_t count, const std::function<void(size_t)>& work) {
    std::atomic<size_t> next{0};
    auto take = [&] {
        for (size_t i = next++; i < count; i = next++) work(i);
    };
    // No more helpers than jobs beyond the caller's first.
    const size_t wanted = std::min<size_t>(MaxHelperThreads(), count > 0 ? count - 1 : 0);
    std::vector<std::thread> helpers;
    helpers.reserve(wanted);
    // Joined however this returns: the helpers use this frame's counter and work.
    struct JoinAll {
        std::vector<std::thread>& threads;
        ~JoinAll() {
            for (std::thread& thread : threads) thread.join();
        }
    } joinAll{helpers};
    try {
        for (size_t k = 0; k < wanted; ++k) helpers.emplace_back(take);
    } catch (const std::system_error&) {
        // Out of threads: the ones started and this one share the rest.
    }
    take();
}

}  // namespace engine
