#pragma once
// Turns a byte stream into an event stream, for transports that read bytes (libcurl, fetch with a
// body reader): checks that the answer is a 200 text/event-stream, parses its frames with an
// SseParser and keeps a refused answer's body (bounded) for onEnd, so the caller can read the
// server's reason. A transport with an event source of its own (a browser's EventSource) does not
// need it.
#include <cstddef>

#include "engine/net/HttpTransport.h"
#include "engine/net/SseParser.h"

namespace engine {

// The limit on a refused answer's body kept for onEnd; the rest is dropped.
inline constexpr size_t EVENT_STREAM_REFUSAL_BYTES = 16 * 1024;

// The byte-stream handlers to give the transport's Stream call. They share one state, touched
// only from the transport's delivery thread, one handler at a time.
HttpStreamHandlers ReadEventStream(EventStreamHandlers handlers,
                                   size_t maxLineBytes = SseParser::DEFAULT_MAX_LINE_BYTES);

// The request as an event stream wants it: Accept and Cache-Control set unless given, no
// whole-call limit.
HttpRequest EventStreamRequest(HttpRequest request);

}  // namespace engine
