#pragma once
// Whether the main thread may wait in place for something another party delivers (a network
// answer, a worker's result). On the desktop it may: the answer comes on another thread meanwhile.
// In the browser it must not: the page has one thread, and every answer arrives only once that
// thread has returned to the browser, so a wait there never ends. Code that waits asks here and, in
// the browser, tries again on the next frame instead.

namespace engine {

bool MainThreadMayWait();

}  // namespace engine
