/*
 * Loads the service with PATCH requests over several connections, counting answers and timing each
 * one until a deadline. Each WriteConnection first queues depth requests, then queues one more for
 * each answer, which keeps the number in flight constant. After the deadline it only reads the
 * answers still owed. Connections keep their own counts and add them to Totals on destruction, so
 * RunWrites must join the io threads before it reads the totals.
 */
#include "bench/rankd/WriteLoad.h"

#include <algorithm>
#include <atomic>
#include <boost/asio.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/http.hpp>
#include <deque>
#include <mutex>
#include <optional>
#include <thread>

namespace rankd_load {

namespace asio = boost::asio;
namespace beast = boost::beast;
namespace bhttp = beast::http;
using Clock = std::chrono::steady_clock;

namespace {

// The mutex guards the merging, as connections may be destroyed on different io threads.
struct Totals {
    std::mutex mutex;
    uint64_t acknowledged = 0;
    uint64_t refused = 0;
    std::vector<double> latencyMs;
};

// Handlers run on the socket's strand and hold a shared_ptr to the object. Once no handler is
// pending and RunWrites has let go, it is destroyed.
class WriteConnection : public std::enable_shared_from_this<WriteConnection> {
  public:
    WriteConnection(asio::io_context& io, std::vector<std::pair<std::string, std::string>> users, int depth,
                    Clock::time_point deadline, Totals& totals)
        : _socket(asio::make_strand(io)),
          _users(std::move(users)),
          _depth(depth),
          _deadline(deadline),
          _totals(totals) {}

    void Start(uint16_t port) {
        _socket.connect({asio::ip::make_address("127.0.0.1"), port});
        // Turns off Nagle's algorithm, which could hold back small requests and show up as
        // latency.
        _socket.set_option(asio::ip::tcp::no_delay(true));
        asio::post(_socket.get_executor(), [self = shared_from_this()] {
            for (int i = 0; i < self->_depth; ++i) self->Queue();
            self->Flush();
            self->Read();
        });
    }

    // Merging once here keeps the lock out of the timed path.
    ~WriteConnection() {
        std::lock_guard lock(_totals.mutex);
        _totals.acknowledged += _acknowledged;
        _totals.refused += _refused;
        _totals.latencyMs.insert(_totals.latencyMs.end(), _latencyMs.begin(), _latencyMs.end());
    }

  private:
    void Queue() {
        // Takes the users in turn, so the list must not be empty. With 16 users, requests 0 and 16
        // both go to the first one. The rising score makes each body differ from the one before.
        const auto& [uid, token] = _users[_next++ % _users.size()];
        const std::string body = "{\"Name\":\"load\",\"HighScore\":" + std::to_string(++_score) + "}";
        _outgoing += "PATCH /UserKey/" + uid + ".json?auth=" + token +
                     " HTTP/1.1\r\nHost: 127.0.0.1\r\nContent-Type: application/json\r\nContent-Length: " +
                     std::to_string(body.size()) + "\r\n\r\n" + body;
        // One stamp per request, in sending order. Time spent waiting behind a write in progress
        // counts as latency.
        _sent.push_back(Clock::now());
    }

    void Flush() {
        // Only one async_write may be under way on a socket. Requests queued meanwhile gather in
        // _outgoing and leave together when the handler calls Flush again.
        if (_writing || _outgoing.empty()) return;
        _writing = true;
        // asio reads from _current until the write completes, so new requests must go to the other
        // string.
        _current.swap(_outgoing);
        _outgoing.clear();
        asio::async_write(_socket, asio::buffer(_current),
                          [self = shared_from_this()](beast::error_code ec, size_t) {
                              self->_writing = false;
                              if (!ec) self->Flush();
                          });
    }

    void Read() {
        // A Beast parser handles a single message, so each response needs a fresh one. _buffer is
        // kept, as it may already hold the start of the next pipelined response.
        _parser.emplace();
        bhttp::async_read(_socket, _buffer, *_parser,
                          [self = shared_from_this()](beast::error_code ec, size_t) { self->OnRead(ec); });
    }

    void OnRead(beast::error_code ec) {
        if (ec || _sent.empty()) return;
        const auto now = Clock::now();
        if (now <= _deadline) {
            if (_parser->get().result() == bhttp::status::ok) {
                ++_acknowledged;
            } else {
                ++_refused;
            }
            // HTTP/1.1 answers come back in request order, so the oldest stamp belongs to this
            // one.
            _latencyMs.push_back(std::chrono::duration<double, std::milli>(now - _sent.front()).count());
        }
        _sent.pop_front();
        if (now < _deadline) {
            Queue();
            Flush();
        }
        // With depth 4, the four answers still due at the deadline are read one by one; after the
        // last, no read is started and the connection ends.
        if (!_sent.empty()) Read();
    }

    asio::ip::tcp::socket _socket;
    beast::flat_buffer _buffer;
    std::optional<bhttp::response_parser<bhttp::string_body>> _parser;
    std::vector<std::pair<std::string, std::string>> _users;
    size_t _next = 0;
    int64_t _score = 0;
    int _depth;
    Clock::time_point _deadline;
    std::string _outgoing;
    std::string _current;
    bool _writing = false;
    std::deque<Clock::time_point> _sent;
    uint64_t _acknowledged = 0;
    uint64_t _refused = 0;
    std::vector<double> _latencyMs;
    Totals& _totals;
};

}  // namespace

WriteReport RunWrites(const LoadSettings& settings, int connections, int depth, double seconds,
                      int usersPerConnection) {
    asio::io_context io;
    Totals totals;
    const auto start = Clock::now();
    const auto deadline =
        start + std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(seconds));
    {
        // This block drops the vector's references before the threads start, leaving the
        // connections to their handlers. Each one is then destroyed, and its counts merged, before
        // the joins below return.
        std::vector<std::shared_ptr<WriteConnection>> open;
        for (int c = 0; c < connections; ++c) {
            std::vector<std::pair<std::string, std::string>> users;
            for (int u = 0; u < usersPerConnection; ++u) {
                const std::string uid = "writer" + std::to_string(c) + "x" + std::to_string(u);
                users.emplace_back(uid, TokenFor(settings, uid));
            }
            open.push_back(std::make_shared<WriteConnection>(io, std::move(users), depth, deadline, totals));
        }
        for (auto& connection : open) connection->Start(settings.port);
    }
    std::vector<std::thread> threads;
    // No work guard is needed: Start has already posted work for each connection, and run returns
    // when the last one is done.
    for (int i = 0; i < settings.threads; ++i) threads.emplace_back([&] { io.run(); });
    for (auto& t : threads) t.join();
    WriteReport report;
    report.acknowledged = totals.acknowledged;
    report.refused = totals.refused;
    report.seconds = seconds;
    report.latencyMs = std::move(totals.latencyMs);
    std::sort(report.latencyMs.begin(), report.latencyMs.end());
    return report;
}

}  // namespace rankd_load
