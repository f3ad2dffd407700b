#pragma once
// One HTTP request as the game's network layer sends it: method, URL, headers, body and the limits
// that keep a dead or hostile peer from holding the caller forever. A plain value: build it, hand
// it to an HttpTransport, forget it.
#include <chrono>
#include <cstddef>
#include <string>
#include <vector>

namespace engine {

struct HttpHeader {
    std::string name;
    std::string value;
};

struct HttpRequest {
    std::string method = "GET";  // GET, POST, PUT, PATCH or DELETE
    std::string url;             // http:// or https:// only; redirects are never followed
    std::vector<HttpHeader> headers;
    std::string body;  // sent as it is; say its Content-Type in headers

    std::chrono::milliseconds connectTimeout{10'000};
    // The whole call, from start to the last byte; zero: no limit (event streams).
    std::chrono::milliseconds timeout{30'000};
    // No byte received for this long ends the call; zero: no limit. Streams that promise keep-alive
    // frames use it to notice a silently dead connection.
    std::chrono::milliseconds idleTimeout{0};
    // A buffered answer longer than this fails as TooLarge instead of filling memory.
    size_t maxBodyBytes = 1 << 20;
};

}  // namespace engine
