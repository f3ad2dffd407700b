#pragma once
// The game's way to talk HTTP, whatever carries it: libcurl on a worker thread on the desktop
// (CurlTransport), the browser's fetch and EventSource in a web build. Callers hold the returned
// HttpCall; dropping it cancels (see HttpCall.h).
//
// Threads: start calls from one thread (the game's main thread). Handlers run on the transport's
// delivery thread (CurlTransport: its worker; a browser: the page's main thread), one at a time,
// in order for one call, and never after their call was cancelled. A handler should be short and
// hand its result on (engine::MainThreadQueue); it may start or cancel calls, but must not wait
// for the thread that cancels. What the handlers capture may be destroyed on either thread.
#include <chrono>
#include <functional>
#include <string_view>
#include <vector>

#include "engine/net/HttpCall.h"
#include "engine/net/HttpRequest.h"
#include "engine/net/HttpResponse.h"
#include "engine/net/SseEvent.h"

namespace engine {

// A response read as it arrives. onHead once the status and headers are in (not for a call that
// failed before them), onData for each piece of the body (return false to stop the call, which
// then ends with NetError::Aborted), onEnd exactly once unless cancelled. onEnd's response has
// no body: the bytes went to onData.
struct HttpStreamHandlers {
    std::function<void(int status, const std::vector<HttpHeader>& headers)> onHead;
    std::function<bool(std::string_view bytes)> onData;
    std::function<void(const HttpResponse& end)> onEnd;
};

// A server-sent event stream. onOpen once the answer is a 200 text/event-stream, then onEvent for
// every event, then onEnd exactly once unless cancelled: with error None and status 200 when the
// server closed an open stream; with the status and (bounded) body when it refused to open one; with
// an error when the connection failed or broke.
struct EventStreamHandlers {
    std::function<void()> onOpen;
    std::function<void(const SseEvent& event)> onEvent;
    std::function<void(const HttpResponse& end)> onEnd;
};

class HttpTransport {
  public:
    virtual ~HttpTransport() = default;

    // The whole answer at once: onDone exactly once unless cancelled.
    [[nodiscard]] virtual HttpCall Send(HttpRequest request, std::function<void(HttpResponse)> onDone) = 0;
    // The body piece by piece (request.timeout still bounds the whole call unless zero).
    [[nodiscard]] virtual HttpCall Stream(HttpRequest request, HttpStreamHandlers handlers) = 0;
    // A GET of an event stream; "Accept: text/event-stream" is added, the whole-call timeout is
    // ignored (a stream lasts), idleTimeout holds.
    [[nodiscard]] virtual HttpCall OpenEventStream(HttpRequest request, EventStreamHandlers handlers) = 0;
    // Runs work once on the delivery thread, no sooner than delay from now (reconnect backoff).
    [[nodiscard]] virtual HttpCall After(std::chrono::milliseconds delay, std::function<void()> work) = 0;
};

}  // namespace engine
