#pragma once
// What the transport asks of the application above it: an answer to each request, which may be an
// event stream. The transport knows nothing of the routes.
#include <boost/beast/http.hpp>
#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "server/http/EventSink.h"

namespace server::http {

using Request = boost::beast::http::request<boost::beast::http::string_body>;
using Response = boost::beast::http::response<boost::beast::http::string_body>;

// A reply that turns the connection into an event stream: the response's status and headers go
// out, then frames until the stream ends.
struct StreamPlan {
    // The stream is ended here with endFrame (the credential it was opened with expires).
    std::chrono::system_clock::time_point endsAt;
    std::string endFrame;
    // Called once on the connection's strand when the headers are out: the feeder keeps the sink.
    std::function<void(std::shared_ptr<EventSink>)> opened;
    // Called once when the stream is over for any reason, if opened was called.
    std::function<void()> closed;
};

struct Reply {
    Response response;
    std::optional<StreamPlan> stream;
};

class HttpHandler {
  public:
    // Must be called exactly once, from any thread. Calling it later than the server's drain
    // grace period is harmless: the connection is gone and the reply is dropped.
    using Answer = std::function<void(Reply)>;

    virtual ~HttpHandler() = default;
    // Called on the connection's strand, one request after another per connection (pipelined
    // requests may be handled while earlier answers are still pending; answers go out in order).
    virtual void Handle(Request& request, const std::string& remoteAddress, Answer answer) = 0;
};

}  // namespace server::http
