#pragma once
// The ad SDK's own thread, on which it raises its events. Run hands it one job and waits until the
// job has run: whatever the job touches is ordered with the caller by that hand-over, and the
// caller, holding none of the SDK's state meanwhile, lets the job call the SDK. A job must not
// wait for the caller.
//
// The browser build has one thread only (it is built without pthreads): there the SDK's thread is
// the caller's, and Run runs the job in place. The caller (the SDK's frame hook) is then what drives
// the event loop, at the same point of the frame, and nothing blocks.
//
// Ownership: the SDK's member; the thread is started when this is made and joined when it goes.
// Threads: Run from one thread at a time (the main thread's frame hook), never from a job.
#include <functional>

#ifndef __EMSCRIPTEN__
#include <condition_variable>
#include <mutex>
#include <thread>
#endif

namespace engine::ads {

class AdEventThread {
  public:
    AdEventThread();
    ~AdEventThread();
    AdEventThread(const AdEventThread&) = delete;
    AdEventThread& operator=(const AdEventThread&) = delete;

    // Returns once job has run on the SDK's thread.
    void Run(std::function<void()> job);

  private:
#ifndef __EMSCRIPTEN__
    void Loop();

    std::mutex _mutex;
    std::condition_variable _wake;  // a job, or quitting
    std::condition_variable _done;  // the job ran
    std::function<void()> _job;
    bool _jobDone = true;
    bool _quit = false;
    std::thread _thread;  // last: starts once everything above is made
#endif
};

}  // namespace engine::ads
