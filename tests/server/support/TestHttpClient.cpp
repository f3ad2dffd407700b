/*
 * Holds two clients for talking to the service. TestHttpClient sends requests over one connection
 * with Boost.Beast and turns each response into an HttpResult, where status 0 stands for a failed
 * write or read. EventStreamClient works on a plain socket: its constructor sends the GET and
 * reads the header, then Next cuts frames out of _pending, which Fill extends from the socket.
 * Both keep bytes that arrived early, in _buffer and _pending, so reads must go through them in
 * order.
 */
#include "tests/server/support/TestHttpClient.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <boost/asio/connect.hpp>
#include <boost/asio/write.hpp>
#include <stdexcept>

namespace server::test {

namespace asio = boost::asio;
namespace bhttp = boost::beast::http;

namespace {

// timeval wants whole seconds and the rest in microseconds: 1500 ms becomes 1 and 500000.
void SetReceiveTimeout(int fd, std::chrono::milliseconds timeout) {
    timeval tv{};
    tv.tv_sec = static_cast<time_t>(timeout.count() / 1000);
    tv.tv_usec = static_cast<suseconds_t>((timeout.count() % 1000) * 1000);
    ::setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &tv, sizeof tv);
}

}  // namespace

TestHttpClient::TestHttpClient(uint16_t port, std::chrono::milliseconds timeout) : _socket(_io) {
    _socket.connect({asio::ip::make_address("127.0.0.1"), port});
    // Sends small requests at once instead of letting TCP hold them back to merge them.
    _socket.set_option(asio::ip::tcp::no_delay(true));
    SetReceiveTimeout(_socket.native_handle(), timeout);
}

HttpResult TestHttpClient::Send(const std::string& method, const std::string& target, const std::string& body,
                                const std::string& contentType) {
    bhttp::request<bhttp::string_body> request(bhttp::string_to_verb(method), target, 11);
    // Beast maps a method name it does not know to unknown; setting the text puts the name on the
    // wire as given. The 11 above stands for HTTP/1.1.
    if (request.method() == bhttp::verb::unknown) request.method_string(method);
    request.set(bhttp::field::host, "127.0.0.1");
    if (!body.empty()) request.set(bhttp::field::content_type, contentType);
    request.body() = body;
    request.prepare_payload();
    boost::system::error_code ec;
    bhttp::write(_socket, request, ec);
    if (ec) return {};
    return Receive();
}

HttpResult TestHttpClient::SendWith(const std::string& method, const std::string& target,
                                    const HeaderList& headers, const std::string& body) {
    bhttp::request<bhttp::string_body> request(bhttp::string_to_verb(method), target, 11);
    if (request.method() == bhttp::verb::unknown) request.method_string(method);
    request.set(bhttp::field::host, "127.0.0.1");
    // insert keeps fields that share a name, where set would replace them, so a test can send the
    // same header twice, even a second Host.
    for (const auto& [name, value] : headers) request.insert(name, value);
    request.body() = body;
    // prepare_payload sets the length fields itself. Without a body it is skipped, so a
    // Content-Length or Transfer-Encoding given by the caller goes out unchanged.
    if (!body.empty()) request.prepare_payload();
    boost::system::error_code ec;
    bhttp::write(_socket, request, ec);
    if (ec) return {};
    // Send always reads as if a body may follow, so a HEAD request belongs here.
    return Receive(request.method() == bhttp::verb::head);
}

void TestHttpClient::SendRaw(const std::string& bytes) {
    boost::system::error_code ec;
    // A write error is dropped; a test sees the outcome through Receive or ClosedByPeer.
    asio::write(_socket, asio::buffer(bytes), ec);
}

HttpResult TestHttpClient::Receive(bool toHead) {
    bhttp::response_parser<bhttp::string_body> parser;
    // An answer with a body over 1,048,576 bytes counts as an error and comes back with status 0.
    parser.body_limit(1 << 20);
    parser.skip(toHead);
    boost::system::error_code ec;
    // The read may take in more than one response. The surplus stays in _buffer for the next
    // Receive, which is how the answers to several requests sent by one SendRaw are read one by
    // one.
    bhttp::read(_socket, _buffer, parser, ec);
    if (ec) return {};
    const auto& response = parser.get();
    HttpResult result;
    result.status = response.result_int();
    result.body = response.body();
    result.contentType = std::string(response[bhttp::field::content_type]);
    result.keepAlive = response.keep_alive();
    for (const auto& field : response) {
        result.headers.emplace_back(std::string(field.name_string()), std::string(field.value()));
    }
    return result;
}

std::optional<std::string> HttpResult::Header(std::string_view name) const {
    for (const auto& [key, value] : headers) {
        if (boost::beast::iequals(key, name)) return value;
    }
    return std::nullopt;
}

bool TestHttpClient::ClosedByPeer() {
    char byte = 0;
    boost::system::error_code ec;
    // This reads the socket directly, past anything held in _buffer, so expected responses should
    // be received first. A byte that arrives means the connection is still in use, and it is lost
    // to later reads.
    const size_t n = _socket.read_some(asio::buffer(&byte, 1), ec);
    return n == 0 && (ec == asio::error::eof || ec == asio::error::connection_reset);
}

HttpResult Fetch(uint16_t port, const std::string& method, const std::string& target, const std::string& body,
                 const std::string& contentType) {
    TestHttpClient client(port);
    return client.Send(method, target, body, contentType);
}

HttpResult FetchWith(uint16_t port, const std::string& method, const std::string& target,
                     const HeaderList& headers, const std::string& body) {
    TestHttpClient client(port);
    return client.SendWith(method, target, headers, body);
}

bool HttpResult::HasCrossOriginHeaders() const {
    for (const auto& field : headers) {
        // Searching backwards from position 0 can match only at the very start, which makes this a
        // prefix test.
        if (field.first.rfind("Access-Control-", 0) == 0) return true;
    }
    return false;
}

// Throws if it cannot connect or send. If no complete header comes in time it returns normally
// with Status() at 0, so a test should check the status before asking for frames.
EventStreamClient::EventStreamClient(uint16_t port, const std::string& target,
                                     std::chrono::milliseconds timeout, const std::string& extraHeaders) {
    _fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(port);
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (_fd < 0 || ::connect(_fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
        throw std::runtime_error("cannot connect to the service");
    }
    // Each line of extraHeaders brings its own line end, so the last "\r\n" forms the empty line
    // that closes the header.
    const std::string request = "GET " + target +
                                " HTTP/1.1\r\nHost: 127.0.0.1\r\nAccept: text/event-stream\r\n"
                                "Cache-Control: no-cache\r\n" +
                                extraHeaders + "\r\n";
    // MSG_NOSIGNAL turns a write to a closed connection into an error instead of a SIGPIPE that
    // would end the test program.
    if (::send(_fd, request.data(), request.size(), MSG_NOSIGNAL) != static_cast<ssize_t>(request.size())) {
        throw std::runtime_error("cannot send the request");
    }
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    size_t end = std::string::npos;
    while ((end = _pending.find("\r\n\r\n")) == std::string::npos) {
        if (!Fill(deadline)) return;
    }
    _headers = _pending.substr(0, end);
    // The 4 covers the empty line's "\r\n\r\n". What remains is the start of the body and may
    // already hold the first frames for Next.
    _pending.erase(0, end + 4);
    // In "HTTP/1.1 200 OK" the status is the three characters from index 9; the size check makes
    // sure they are there.
    if (_headers.size() > 12) _status = static_cast<unsigned>(std::stoi(_headers.substr(9, 3)));
    if (_status != 200) {
        // A refusal is a plain JSON answer: read it whole.
        const size_t length = _headers.find("Content-Length: ");
        // "Content-Length: " is 16 characters long, and stoul stops at the line end after the
        // digits. Without the field nothing more is awaited.
        const size_t want = length == std::string::npos ? 0 : std::stoul(_headers.substr(length + 16));
        while (_pending.size() < want && Fill(deadline)) {
        }
    }
}

EventStreamClient::~EventStreamClient() {
    if (_fd >= 0) ::close(_fd);
}

bool EventStreamClient::Fill(std::chrono::steady_clock::time_point deadline) {
    const auto left =
        std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
    // poll would wait forever on a negative time, so a passed deadline ends here, as does a stream
    // already seen to end.
    if (left.count() <= 0 || _ended) return false;
    pollfd p{_fd, POLLIN, 0};
    if (::poll(&p, 1, static_cast<int>(left.count())) <= 0) return false;
    char chunk[4096];
    const ssize_t n = ::recv(_fd, chunk, sizeof chunk, 0);
    if (n <= 0) {
        // Only the end of the stream or a receive error sets _ended. A timeout leaves it false, so
        // a test can tell the two apart and call Next again.
        _ended = true;
        return false;
    }
    _pending.append(chunk, static_cast<size_t>(n));
    return true;
}

std::optional<EventFrame> EventStreamClient::Next(std::chrono::milliseconds timeout) {
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    size_t end = std::string::npos;
    // An empty line ends a frame. One already buffered is returned without touching the socket,
    // and a partial one stays in _pending for the next call when time runs out.
    while ((end = _pending.find("\n\n")) == std::string::npos) {
        if (!Fill(deadline)) return std::nullopt;
    }
    const std::string frame = _pending.substr(0, end);
    _pending.erase(0, end + 2);
    EventFrame parsed;
    size_t start = 0;
    // The last line has no newline, so stop becomes the frame's size and start then passes it. For
    // "event: put\ndata: {}", 19 characters, start goes 0, 11, 20. If a field repeats, its last
    // line wins.
    while (start <= frame.size()) {
        size_t stop = frame.find('\n', start);
        if (stop == std::string::npos) stop = frame.size();
        const std::string line = frame.substr(start, stop - start);
        if (line.rfind("event: ", 0) == 0) parsed.event = line.substr(7);
        if (line.rfind("data: ", 0) == 0) parsed.data = line.substr(6);
        start = stop + 1;
    }
    return parsed;
}

std::optional<EventFrame> EventStreamClient::NextData(std::chrono::milliseconds timeout) {
    // The deadline is fixed once and Next gets only the time left, so a steady run of keep-alive
    // frames cannot stretch the wait.
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    while (true) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
            deadline - std::chrono::steady_clock::now());
        if (left.count() <= 0) return std::nullopt;
        auto frame = Next(left);
        if (!frame || frame->event != "keep-alive") return frame;
    }
}

}  // namespace server::test
