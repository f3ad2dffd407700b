#pragma once
// Reads the text/event-stream format the way a browser's EventSource does: lines end in CRLF, LF
// or CR (a CRLF split between two reads counts once), a leading byte-order mark is skipped, ":"
// lines are comments, "event", "data", "id" and "retry" fields fill the event, a blank line sends
// it (an event with no data is not sent), and one space after the colon is dropped. Bytes may come
// in pieces of any size: state carries over between Feed calls. An event cut off by the end of the
// stream is never sent. One parser per stream; not thread-safe.
#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "engine/net/SseEvent.h"

namespace engine {

class SseParser {
  public:
    using OnEvent = std::function<void(const SseEvent& event)>;

    // A line (or an event's data) longer than this stops the parser: a peer cannot make it hold
    // unbounded memory.
    static constexpr size_t DEFAULT_MAX_LINE_BYTES = 1 << 20;

    explicit SseParser(size_t maxLineBytes = DEFAULT_MAX_LINE_BYTES) : _maxLine(maxLineBytes) {}

    // Parses bytes, calling onEvent for every event they complete. False once a line or an
    // event's data went over the limit: the stream is broken and the parser ignores what follows.
    bool Feed(std::string_view bytes, const OnEvent& onEvent);

    bool Failed() const { return _failed; }
    const std::string& LastEventId() const { return _lastEventId; }
    // The last valid "retry:" in milliseconds, if any.
    std::optional<long long> Retry() const { return _retry; }

  private:
    void Line(std::string_view line, const OnEvent& onEvent);
    void Field(std::string_view name, std::string_view value);
    void Dispatch(const OnEvent& onEvent);

    size_t _maxLine;
    std::string _line;  // the line so far, without its end
    bool _afterCr = false;
    bool _started = false;   // past the place a byte-order mark may stand
    size_t _bomMatched = 0;  // bytes of a byte-order mark seen so far
    bool _failed = false;
    std::string _type;
    std::string _data;
    std::string _idBuffer;
    std::string _lastEventId;
    std::optional<long long> _retry;
    SseEvent _event;  // reused for every dispatch
};

}  // namespace engine
