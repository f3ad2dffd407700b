// An event stream as the ranking service (or anything posing as it) may send it, cut into pieces
// the way a network cuts it. However the bytes are split, the same events come out, with the same
// last event id, retry and failure; and they are the events a plain line-by-line reading of the
// whole stream gives. The same holds under a small line limit, and through the reader a transport
// hands the bytes to, which also keeps a refused answer's body (bounded) for its caller.
#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/net/EventStreamReader.h"
#include "engine/net/SseParser.h"

namespace engine {
// Found by the standard algorithms through the event type's own namespace.
bool operator==(const SseEvent& a, const SseEvent& b) {
    return a.type == b.type && a.data == b.data && a.lastEventId == b.lastEventId;
}
}  // namespace engine

namespace {

constexpr size_t SMALL_LIMIT = 48;

struct Outcome {
    std::vector<engine::SseEvent> events;
    bool failed = false;
    std::string lastEventId;
    std::optional<long long> retry;
};

bool operator==(const Outcome& a, const Outcome& b) {
    return a.events == b.events && a.failed == b.failed && a.lastEventId == b.lastEventId &&
           a.retry == b.retry;
}

// Piece lengths drawn from the input itself, so that a replayed input splits the same way.
std::vector<size_t> Pieces(std::string_view bytes, uint64_t salt, size_t most) {
    uint64_t state = 1469598103934665603ull ^ salt;
    for (char c : bytes) state = (state ^ static_cast<unsigned char>(c)) * 1099511628211ull;
    std::vector<size_t> pieces;
    for (size_t left = bytes.size(); left > 0;) {
        state = state * 6364136223846793005ull + 1442695040888963407ull;
        const size_t n = std::min(left, size_t(1 + (state >> 33) % most));
        pieces.push_back(n);
        left -= n;
    }
    return pieces;
}

Outcome Parse(std::string_view bytes, const std::vector<size_t>& pieces, size_t limit) {
    Outcome out;
    engine::SseParser parser(limit);
    size_t at = 0;
    for (size_t n : pieces) {
        const bool ok =
            parser.Feed(bytes.substr(at, n), [&out](const engine::SseEvent& e) { out.events.push_back(e); });
        if (ok == parser.Failed()) std::abort();
        at += n;
    }
    out.failed = parser.Failed();
    out.lastEventId = parser.LastEventId();
    out.retry = parser.Retry();
    return out;
}

// The stream read whole, line by line, as a browser reads it.
Outcome Reference(std::string_view bytes, size_t limit) {
    Outcome out;
    if (bytes.substr(0, 3) == "\xEF\xBB\xBF") bytes.remove_prefix(3);
    std::string type, data, id;
    while (true) {
        const size_t end = bytes.find_first_of("\r\n");
        const std::string_view line = bytes.substr(0, end);
        if (line.size() > limit) {
            out.failed = true;
            break;
        }
        if (end == std::string_view::npos) break;  // a line cut off by the end of the stream
        bytes.remove_prefix(end + (bytes.substr(end, 2) == "\r\n" ? 2 : 1));
        if (line.empty()) {
            out.lastEventId = id;
            if (!data.empty()) {
                data.pop_back();
                out.events.push_back({type.empty() ? "message" : type, data, id});
            }
            data.clear();
            type.clear();
            continue;
        }
        if (line.front() == ':') continue;
        const size_t colon = line.find(':');
        const std::string_view name = line.substr(0, colon);
        std::string_view value =
            colon == std::string_view::npos ? std::string_view() : line.substr(colon + 1);
        if (value.substr(0, 1) == " ") value.remove_prefix(1);
        if (name == "event") {
            type = value;
        } else if (name == "data") {
            if (data.size() + value.size() + 1 > limit) {
                out.failed = true;
                break;
            }
            data.append(value).push_back('\n');
        } else if (name == "id") {
            if (value.find('\0') == std::string_view::npos) id = value;
        } else if (name == "retry") {
            // Bounded to 15 digits: longer numbers are no delay anyone means.
            if (!value.empty() && value.size() < 16 &&
                value.find_first_not_of("0123456789") == std::string_view::npos)
                out.retry = std::stoll(std::string(value));
        }
    }
    return out;
}

// Through the transport-facing reader: an open stream gives the parser's events; a refusal keeps
// its body.
void CheckReader(std::string_view bytes, const std::vector<size_t>& pieces, const Outcome& expected) {
    for (const int status : {200, 503}) {
        std::vector<engine::SseEvent> events;
        int ends = 0;
        engine::HttpResponse end;
        engine::EventStreamHandlers handlers;
        handlers.onEvent = [&events](const engine::SseEvent& e) { events.push_back(e); };
        handlers.onEnd = [&](const engine::HttpResponse& r) {
            ++ends;
            end = r;
        };
        engine::HttpStreamHandlers stream = engine::ReadEventStream(std::move(handlers));
        stream.onHead(status, {{"Content-Type", "text/event-stream; charset=utf-8"}});
        size_t at = 0;
        bool stopped = false;
        for (size_t n : pieces) {
            if (!stream.onData(bytes.substr(at, n))) {
                stopped = true;
                break;
            }
            at += n;
        }
        engine::HttpResponse closed;
        closed.status = status;
        stream.onEnd(closed);
        if (ends != 1) std::abort();
        if (status == 200) {
            if (events != expected.events || stopped != expected.failed ||
                (end.error == engine::NetError::Aborted) != expected.failed || !end.body.empty())
                std::abort();
        } else if (!events.empty() || stopped ||
                   end.body != bytes.substr(0, engine::EVENT_STREAM_REFUSAL_BYTES)) {
            std::abort();
        }
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    const std::vector<size_t> whole = size ? std::vector<size_t>{size} : std::vector<size_t>{};
    const std::vector<size_t> bytewise(size, 1);

    for (const size_t limit : {engine::SseParser::DEFAULT_MAX_LINE_BYTES, SMALL_LIMIT}) {
        const Outcome expected = Reference(bytes, limit);
        if (!(Parse(bytes, whole, limit) == expected)) std::abort();
        if (!(Parse(bytes, bytewise, limit) == expected)) std::abort();
        if (!(Parse(bytes, Pieces(bytes, limit, 7), limit) == expected)) std::abort();
        if (!(Parse(bytes, Pieces(bytes, limit + 1, 300), limit) == expected)) std::abort();
        if (limit == engine::SseParser::DEFAULT_MAX_LINE_BYTES)
            CheckReader(bytes, Pieces(bytes, 3, 20), expected);
    }
    return 0;
}
