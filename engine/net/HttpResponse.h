#pragma once
// How an HTTP call ended: either an answer (status, headers, body) or a failure to get one. A
// status of 4xx or 5xx is an answer, not a failure: the caller reads the body to learn why.
#include <string>
#include <string_view>
#include <vector>

#include "engine/net/HttpRequest.h"

namespace engine {

enum class NetError {
    None,      // an answer arrived (whatever its status)
    Connect,   // the peer could not be reached (refused, no route, name not found)
    Timeout,   // the connect or whole-call limit passed
    Idle,      // nothing arrived for the request's idle limit
    Dropped,   // the connection broke before the answer was whole
    TooLarge,  // the answer was longer than the request allows
    Aborted,   // a stream's reader stopped it (see HttpStreamHandlers::onData)
    Other,     // anything else the transport could not do (a malformed URL, a TLS failure)
};

std::string_view NetErrorName(NetError error);  // "none", "connect", ...

// ASCII case-insensitive equality, as header names compare.
bool EqualsIgnoringCase(std::string_view a, std::string_view b);

struct HttpResponse {
    NetError error = NetError::None;
    std::string errorText;  // the transport's own words; never holds the URL or a header
    int status = 0;         // 0 unless a status line arrived
    std::vector<HttpHeader> headers;
    std::string body;  // empty for streams: their bytes went to onData

    bool Answered() const { return error == NetError::None && status != 0; }
    bool Ok() const { return Answered() && status >= 200 && status < 300; }
    // The first header of that name (case-insensitive), or empty.
    std::string_view Header(std::string_view name) const;
};

}  // namespace engine
