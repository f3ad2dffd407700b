#pragma once
// A transport that keeps count of the requests it has under way, around another transport that does
// the work. A caller that must know when the network has answered everything it was asked (a bot
// that plays on a fixed frame clock, a test) waits for RequestsInFlight to reach zero; by then every
// answer's handler has returned, so whatever it handed on is waiting on its queue.
//
// Counted: Send and Stream calls, from the start until their last handler has returned or they were
// cancelled. Not counted: event streams (they last) and timers. Threads: as the wrapped transport's;
// RequestsInFlight is safe from any thread.
#include <atomic>
#include <memory>

#include "engine/net/HttpTransport.h"

namespace engine {

class CountingTransport final : public HttpTransport {
  public:
    explicit CountingTransport(std::shared_ptr<HttpTransport> inner);

    [[nodiscard]] HttpCall Send(HttpRequest request, std::function<void(HttpResponse)> onDone) override;
    [[nodiscard]] HttpCall Stream(HttpRequest request, HttpStreamHandlers handlers) override;
    [[nodiscard]] HttpCall OpenEventStream(HttpRequest request, EventStreamHandlers handlers) override;
    [[nodiscard]] HttpCall After(std::chrono::milliseconds delay, std::function<void()> work) override;

    int RequestsInFlight() const { return _inFlight->load(); }

  private:
    std::shared_ptr<HttpTransport> _inner;
    // Shared with the calls, which may end after this is gone.
    std::shared_ptr<std::atomic<int>> _inFlight = std::make_shared<std::atomic<int>>(0);
};

}  // namespace engine
