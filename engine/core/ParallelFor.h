#pragma once
// Work shared out over the cores: jobs that each stand alone (they share nothing they write) run on
// the calling thread and on as many helper threads as there are cores beyond it. The browser build
// has no threads at all (it is built without pthreads: constructing a std::thread there fails and
// ends the page), so there the caller does every job itself; callers need no platform test of
// their own.

#include <cstddef>
#include <functional>

namespace engine {

// The helper threads ParallelFor may start: the cores beyond the caller's (0 on one core, or when
// their number is unknown); 0 in the browser. Any thread.
unsigned MaxHelperThreads();

// Calls work(i) once for every i in 0 ... count - 1, in no set order and on any of the threads, and
// returns when every call has returned. A helper that cannot be started leaves its share to the
// others. A throw from work on a helper ends the program, as any thread's does; on the calling
// thread it goes up once the helpers are done. Any thread.
void ParallelFor(size_t count, const std::function<void(size_t)>& work);

}  // namespace engine
