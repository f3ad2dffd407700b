/*
 * Adapts byte-stream handlers to event-stream handlers through one shared ReaderState, which the
 * three returned lambdas keep alive. The head decides the mode: an accepted answer sends its bytes
 * through the parser to onEvent, and any other answer collects them as the refusal text. The end
 * handler then builds the final response from that state, so it relies on the head having come
 * before the data.
 */
#include "engine/net/EventStreamReader.h"

#include <algorithm>
#include <memory>
#include <string>

#include "engine/net/SseParser.h"

namespace engine {

namespace {

bool IsEventStream(const std::vector<HttpHeader>& headers) {
    for (const HttpHeader& h : headers) {
        if (!EqualsIgnoringCase(h.name, "Content-Type")) continue;
        std::string_view type = h.value;
        // Parameters are cut off before comparing: "text/event-stream; charset=utf-8" becomes
        // "text/event-stream". Without a ';', find gives npos and substr keeps the whole value.
        type = type.substr(0, type.find(';'));
        while (!type.empty() && type.back() == ' ') type.remove_suffix(1);
        // The first Content-Type decides; later ones are not looked at.
        return EqualsIgnoringCase(type, "text/event-stream");
    }
    return false;
}

bool HasHeader(const HttpRequest& request, std::string_view name) {
    return std::any_of(request.headers.begin(), request.headers.end(),
                       [name](const HttpHeader& h) { return EqualsIgnoringCase(h.name, name); });
}

struct ReaderState {
    explicit ReaderState(EventStreamHandlers h, size_t maxLine) : handlers(std::move(h)), parser(maxLine) {}
    EventStreamHandlers handlers;
    SseParser parser;
    bool open = false;     // a 200 event stream: bytes are frames
    bool refused = false;  // any other answer: bytes are its reason
    bool tooLong = false;  // the parser gave up
    std::string refusal;   // the refused answer's body, bounded
    std::vector<HttpHeader> headers;
    int status = 0;
};

}  // namespace

HttpRequest EventStreamRequest(HttpRequest request) {
    request.method = "GET";
    if (!HasHeader(request, "Accept")) request.headers.push_back({"Accept", "text/event-stream"});
    if (!HasHeader(request, "Cache-Control")) request.headers.push_back({"Cache-Control", "no-cache"});
    // Zero means no limit, since a stream may stay open indefinitely; the connect and idle limits
    // stay as the caller set them.
    request.timeout = std::chrono::milliseconds(0);
    return request;
}

HttpStreamHandlers ReadEventStream(EventStreamHandlers handlers, size_t maxLineBytes) {
    auto state = std::make_shared<ReaderState>(std::move(handlers), maxLineBytes);
    HttpStreamHandlers out;
    out.onHead = [state](int status, const std::vector<HttpHeader>& headers) {
        state->status = status;
        state->headers = headers;
        if (status == 200 && IsEventStream(headers)) {
            state->open = true;
            if (state->handlers.onOpen) state->handlers.onOpen();
        } else {
            state->refused = true;
        }
    };
    out.onData = [state](std::string_view bytes) {
        if (state->refused) {
            // The inner min keeps the unsigned subtraction from wrapping. With 16000 bytes kept,
            // room is 384, so a 1000-byte piece adds its first 384.
            const size_t room =
                EVENT_STREAM_REFUSAL_BYTES - std::min(EVENT_STREAM_REFUSAL_BYTES, state->refusal.size());
            state->refusal.append(bytes.substr(0, room));
            // Reading goes on past the bound, so the call can still end normally and onEnd gets
            // the reason.
            return true;
        }
        if (!state->open) return true;
        const auto& onEvent = state->handlers.onEvent;
        if (state->parser.Feed(bytes, [&onEvent](const SseEvent& e) {
                if (onEvent) onEvent(e);
            }))
            return true;
        // Returning false stops the transport; the flag lets onEnd replace its general error text
        // with the actual cause.
        state->tooLong = true;
        return false;
    };
    out.onEnd = [state](const HttpResponse& end) {
        HttpResponse result = end;
        if (state->tooLong) {
            result.error = NetError::Aborted;
            result.errorText = "event stream line too long";
        } else if (state->refused && end.error == NetError::None) {
            result.body = std::move(state->refusal);
        } else if (state->open && end.error == NetError::None) {
            result.status = 200;
        }
        // Headers saved from the head fill in when the transport's end response carries none.
        if (result.headers.empty()) result.headers = std::move(state->headers);
        // Taken out first: the caller may drop everything this state holds from inside onEnd.
        auto onEnd = std::move(state->handlers.onEnd);
        state->handlers = {};
        if (onEnd) onEnd(result);
    };
    return out;
}

}  // namespace engine
