// Stands in for the libcurl transport in the browser build until the page's own fetch transport
// lands: every call fails as a connection that could not be made, a moment later (never inside the
// call that started it), and timers run on the page's event loop. The game then plays offline.
#include <emscripten/emscripten.h>

#include <memory>

#include "engine/net/CurlTransport.h"

namespace engine {
namespace {

struct Pending final : HttpCall::Control {
    std::function<void()> run;
    bool active = true;
    void Cancel() override { active = false; }
    bool Active() const override { return active; }
};

void RunPending(void* arg) {
    // The page owns one reference until the callback: the caller may have dropped its handle.
    std::unique_ptr<std::shared_ptr<Pending>> owned(static_cast<std::shared_ptr<Pending>*>(arg));
    Pending& pending = **owned;
    if (!pending.active) return;
    pending.active = false;
    pending.run();
}

HttpCall Later(std::chrono::milliseconds delay, std::function<void()> run) {
    auto pending = std::make_shared<Pending>();
    pending->run = std::move(run);
    emscripten_async_call(RunPending, new std::shared_ptr<Pending>(pending), static_cast<int>(delay.count()));
    return HttpCall(pending);
}

HttpResponse Unreachable() {
    HttpResponse response;
    response.error = NetError::Connect;
    response.errorText = "no network transport in this build";
    return response;
}

}  // namespace

class CurlTransport::Worker {};

CurlTransport::CurlTransport(CurlTransportOptions) {}
CurlTransport::~CurlTransport() = default;

HttpCall CurlTransport::Send(HttpRequest, std::function<void(HttpResponse)> onDone) {
    return Later(std::chrono::milliseconds(0), [onDone = std::move(onDone)] { onDone(Unreachable()); });
}

HttpCall CurlTransport::Stream(HttpRequest, HttpStreamHandlers handlers) {
    return Later(std::chrono::milliseconds(0), [onEnd = std::move(handlers.onEnd)] {
        if (onEnd) onEnd(Unreachable());
    });
}

HttpCall CurlTransport::OpenEventStream(HttpRequest, EventStreamHandlers handlers) {
    return Later(std::chrono::milliseconds(0), [onEnd = std::move(handlers.onEnd)] {
        if (onEnd) onEnd(Unreachable());
    });
}

HttpCall CurlTransport::After(std::chrono::milliseconds delay, std::function<void()> work) {
    return Later(delay, std::move(work));
}

}  // namespace engine
