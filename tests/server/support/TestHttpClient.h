#pragma once
// A blocking HTTP/1.1 client for tests, on 127.0.0.1 only. Every read gives up after a timeout, so
// a service that never answers fails the test instead of hanging it.
#include <boost/asio/io_context.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/beast/core/flat_buffer.hpp>
#include <boost/beast/http.hpp>
#include <chrono>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace server::test {

using HeaderList = std::vector<std::pair<std::string, std::string>>;

struct HttpResult {
    unsigned status = 0;  // 0: no answer (connection closed or timed out)
    std::string body;
    std::string contentType;
    bool keepAlive = false;
    HeaderList headers;  // every field, as received

    // The first field of that name (case-insensitive), or nothing.
    std::optional<std::string> Header(std::string_view name) const;
    // Whether any Access-Control-* field came.
    bool HasCrossOriginHeaders() const;
};

// One keep-alive connection; requests go out one after another.
class TestHttpClient {
  public:
    explicit TestHttpClient(uint16_t port, std::chrono::milliseconds timeout = std::chrono::seconds(5));

    HttpResult Send(const std::string& method, const std::string& target, const std::string& body = {},
                    const std::string& contentType = "application/json");
    // With the given header fields (Host is added); a HEAD's answer is read without a body.
    HttpResult SendWith(const std::string& method, const std::string& target, const HeaderList& headers,
                        const std::string& body = {});
    // Writes raw bytes (several requests at once, or a broken one).
    void SendRaw(const std::string& bytes);
    // Reads one response to what was sent; a response to HEAD has no body, whatever its length says.
    HttpResult Receive(bool toHead = false);
    // Whether the service closed this connection (a read sees the end within the timeout).
    bool ClosedByPeer();

  private:
    boost::asio::io_context _io;
    boost::asio::ip::tcp::socket _socket;
    boost::beast::flat_buffer _buffer;
};

// One request on a connection of its own.
HttpResult Fetch(uint16_t port, const std::string& method, const std::string& target,
                 const std::string& body = {}, const std::string& contentType = "application/json");

HttpResult FetchWith(uint16_t port, const std::string& method, const std::string& target,
                     const HeaderList& headers, const std::string& body = {});

struct EventFrame {
    std::string event;
    std::string data;
};

// A live listener: GET with Accept: text/event-stream, then frames one by one.
class EventStreamClient {
  public:
    // extraHeaders: whole "Name: value\r\n" lines added to the request.
    EventStreamClient(uint16_t port, const std::string& target,
                      std::chrono::milliseconds timeout = std::chrono::seconds(5),
                      const std::string& extraHeaders = {});

    unsigned Status() const { return _status; }
    const std::string& Headers() const { return _headers; }
    std::string Body() const { return _pending; }  // what a refused stream answered
    // The next frame, or nothing when the stream ended or timeout passed.
    std::optional<EventFrame> Next(std::chrono::milliseconds timeout);
    // The next frame whose event is not keep-alive.
    std::optional<EventFrame> NextData(std::chrono::milliseconds timeout);
    bool Ended() const { return _ended; }

  private:
    bool Fill(std::chrono::steady_clock::time_point deadline);

    int _fd = -1;
    unsigned _status = 0;
    std::string _headers;
    std::string _pending;
    bool _ended = false;

  public:
    ~EventStreamClient();
    EventStreamClient(const EventStreamClient&) = delete;
    EventStreamClient& operator=(const EventStreamClient&) = delete;
};

}  // namespace server::test
