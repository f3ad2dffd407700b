#pragma once
// HttpTransport over the browser's fetch, for the web build (EMSCRIPTEN only). Requests and event
// streams are fetch calls read through a ReadableStream (event streams through the same
// EventStreamReader the desktop uses, so both parse frames alike), cancelled and timed out through
// an AbortController; After is a setTimeout.
//
// Threads: everything runs on the page's main thread. Handlers run from the browser's event loop,
// never inside the call that started their call (a refused request, too, answers on a later
// turn), one at a time. Cancel from a handler is safe, including the handler's own call.
//
// What a browser cannot do as libcurl does:
// - It does not say when its connection is made: connectTimeout bounds the wait for the answer's
//   head instead (and ends the call with NetError::Timeout).
// - It does not say why a fetch failed (refused, unreachable, or an answer the page's origin may
//   not read under CORS): that is NetError::Connect before the head and NetError::Dropped after it.
// - Redirects are never followed: one ends the call with NetError::Other.
// - Headers it keeps for itself (Connection, Accept-Encoding, ...) are dropped from requests, and a
//   cross-origin answer shows only the headers CORS lets the page see (Content-Type among them).
#include <cstdint>

#include "engine/net/HttpTransport.h"

namespace engine {

class FetchTransport final : public HttpTransport {
  public:
    FetchTransport();
    // Ends every call without calling its handlers. Handles that outlive it stay safe to drop.
    ~FetchTransport() override;
    FetchTransport(const FetchTransport&) = delete;
    FetchTransport& operator=(const FetchTransport&) = delete;

    [[nodiscard]] HttpCall Send(HttpRequest request, std::function<void(HttpResponse)> onDone) override;
    [[nodiscard]] HttpCall Stream(HttpRequest request, HttpStreamHandlers handlers) override;
    [[nodiscard]] HttpCall OpenEventStream(HttpRequest request, EventStreamHandlers handlers) override;
    [[nodiscard]] HttpCall After(std::chrono::milliseconds delay, std::function<void()> work) override;

  private:
    const uint32_t _serial;  // marks the calls this transport started
};

}  // namespace engine
