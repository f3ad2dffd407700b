/*
 * A small HTTP/1.1 server for tests that answers from a script and runs on a thread of its own. A
 * connection reads a request, records it, asks the handler for a PeerReply, plays that reply's
 * steps in order and then closes, is held open or reads the next request. Sockets, timers and the
 * list of held streams belong to the peer's thread, so Push and CloseStreams post their work
 * there. What tests look at from outside, such as requests and counts, is guarded by a mutex, with
 * a condition variable to wake those who wait.
 */
#include "tests/engine/net/HttpTestPeer.h"

#include <algorithm>
#include <boost/asio.hpp>
#include <cctype>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <optional>
#include <thread>

namespace engine::test {

namespace asio = boost::asio;
using tcp = asio::ip::tcp;

namespace {

// Ignores case, as HTTP header names require. The casts matter because tolower is undefined for
// negative char values, and texts of different lengths never match.
bool SameText(std::string_view a, std::string_view b) {
    return std::equal(a.begin(), a.end(), b.begin(), b.end(), [](char x, char y) {
        return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
    });
}

std::string Reason(int status) {
    switch (status) {
        case 200:
            return "OK";
        case 400:
            return "Bad Request";
        case 401:
            return "Unauthorized";
        case 404:
            return "Not Found";
        case 429:
            return "Too Many Requests";
        case 500:
            return "Internal Server Error";
        default:
            // Any other status still gets a reason, so the status line keeps its usual three
            // parts.
            return "Status";
    }
}

}  // namespace

// The first match wins if a header is repeated. An absent header and an empty one both give an
// empty string.
std::string PeerRequest::Header(std::string_view name) const {
    for (const auto& [n, v] : headers)
        if (SameText(n, name)) return v;
    return {};
}

std::string PeerRequest::Path() const {
    // Without a '?' find returns npos, and substr then keeps the whole target.
    return target.substr(0, target.find('?'));
}

// Unlike Query, this tells a parameter without a value from one that is missing: for "/a?x&y=1" it
// is true for x, where Query gives an empty string. Names are compared as sent, with no
// percent-decoding.
bool PeerRequest::HasQuery(std::string_view name) const {
    const size_t q = target.find('?');
    if (q == std::string::npos) return false;
    std::string_view rest = std::string_view(target).substr(q + 1);
    while (!rest.empty()) {
        const size_t amp = rest.find('&');
        std::string_view pair = rest.substr(0, amp);
        if (pair.substr(0, pair.find('=')) == name) return true;
        if (amp == std::string_view::npos) break;
        rest.remove_prefix(amp + 1);
    }
    return false;
}

// Returns the raw text after the first '=', still percent-encoded: "/a?k=b=c%20d" gives "b=c%20d"
// for k. If a name is repeated, the first one counts.
std::string PeerRequest::Query(std::string_view name) const {
    const size_t q = target.find('?');
    if (q == std::string::npos) return {};
    std::string_view rest = std::string_view(target).substr(q + 1);
    while (!rest.empty()) {
        const size_t amp = rest.find('&');
        std::string_view pair = rest.substr(0, amp);
        const size_t eq = pair.find('=');
        if (pair.substr(0, eq) == name)
            return eq == std::string_view::npos ? "" : std::string(pair.substr(eq + 1));
        if (amp == std::string_view::npos) break;
        rest.remove_prefix(amp + 1);
    }
    return {};
}

std::string PeerReply::AnswerBytes(int status, const std::string& body, const std::string& contentType) {
    return "HTTP/1.1 " + std::to_string(status) + " " + Reason(status) + "\r\nContent-Type: " + contentType +
           "\r\nContent-Length: " + std::to_string(body.size()) + "\r\n\r\n" + body;
}

// Sets neither close nor hold, so once it is sent the connection goes back to reading and can
// serve another request.
PeerReply PeerReply::Answer(int status, std::string body, std::string contentType) {
    PeerReply r;
    r.Write(AnswerBytes(status, body, contentType));
    return r;
}

// Sends the head alone. With chunked true, all that follows must be wrapped by Chunk; with false
// the body has no stated length and lasts until the connection closes.
PeerReply PeerReply::EventStreamHead(bool chunked) {
    PeerReply r;
    r.Write(std::string("HTTP/1.1 200 OK\r\nContent-Type: text/event-stream\r\nCache-Control: no-cache\r\n") +
            (chunked ? "Transfer-Encoding: chunked\r\n" : "Connection: close\r\n") + "\r\n");
    return r;
}

std::string PeerReply::Chunk(std::string_view data) {
    static constexpr char HEX[] = "0123456789abcdef";
    std::string size;
    // Puts hex digits in front, lowest first: 20 gives "4", then "14". The size.empty() test
    // forces one pass for empty data, so Chunk("") yields "0\r\n\r\n", the chunk that ends a body.
    for (size_t n = data.size(); n > 0 || size.empty(); n >>= 4) size.insert(size.begin(), HEX[n & 0xF]);
    return size + "\r\n" + std::string(data) + "\r\n";
}

PeerReply& PeerReply::Write(std::string bytes) {
    // A step carries either bytes or a pause, and the steps play in the order they were added.
    _steps.push_back({std::move(bytes), {}});
    return *this;
}
PeerReply& PeerReply::Pause(std::chrono::milliseconds pause) {
    _steps.push_back({{}, pause});
    return *this;
}
PeerReply& PeerReply::Close() {
    // Just a flag, looked at once all steps are done, so its place in the chain does not matter.
    // It wins over Hold if both are set.
    _close = true;
    return *this;
}
PeerReply& PeerReply::Hold() {
    _hold = true;
    return *this;
}

class HttpTestPeer::Impl {
  public:
    // One accepted connection; lives in the handlers that use it, on the peer's thread only.
    class Connection : public std::enable_shared_from_this<Connection> {
      public:
        Connection(Impl& peer, tcp::socket socket)
            : _peer(peer), _socket(std::move(socket)), _timer(peer._io) {}

        void ReadRequest() {
            // Each pending operation holds a shared pointer to the connection; these and the held
            // list are what keep it alive, so it goes away once nothing is left to do.
            auto self = shared_from_this();
            asio::async_read_until(_socket, _in, "\r\n\r\n",
                                   [self](boost::system::error_code ec, size_t head) {
                                       // Also the ordinary way out when a client closes a
                                       // connection it kept open between requests.
                                       if (ec) return self->Shut();
                                       self->ParseHead(head);
                                   });
        }

        // Must run on the peer's thread. A write is started just when the queue was empty;
        // otherwise the one in progress picks up the new bytes when it finishes, because two
        // async_write calls on one socket must not overlap.
        void Push(std::string bytes) {
            _out.push_back(std::move(bytes));
            if (_out.size() == 1) WriteOut();
        }

        // May run more than once for a connection: closing the socket makes its pending operations
        // fail, and their handlers call Shut again, so errors are ignored. The caller must hold a
        // shared pointer, since Unhold may release the list's one.
        void Shut() {
            boost::system::error_code ignored;
            _socket.shutdown(tcp::socket::shutdown_both, ignored);
            _socket.close(ignored);
            _timer.cancel();
            _peer.Unhold(this);
        }

      private:
        void ParseHead(size_t headBytes) {
            std::string head(asio::buffers_begin(_in.data()), asio::buffers_begin(_in.data()) + headBytes);
            // Removes just the head. The read may have fetched part of the body as well, and that
            // stays in the buffer for the code below.
            _in.consume(headBytes);
            PeerRequest request;
            size_t lineEnd = head.find("\r\n");
            std::string first = head.substr(0, lineEnd);
            const size_t sp1 = first.find(' ');
            const size_t sp2 = first.find(' ', sp1 + 1);
            request.method = first.substr(0, sp1);
            // For "PATCH /a HTTP/1.1" the spaces are at 5 and 8, so the target is the 8 - 5 - 1 =
            // 2 characters from position 6, "/a".
            request.target = first.substr(sp1 + 1, sp2 - sp1 - 1);
            size_t pos = lineEnd + 2;
            while (pos < head.size()) {
                const size_t end = head.find("\r\n", pos);
                // An empty line, where the next CR LF starts at pos itself, ends the headers.
                if (end == pos || end == std::string::npos) break;
                std::string line = head.substr(pos, end - pos);
                const size_t colon = line.find(':');
                if (colon != std::string::npos) {
                    std::string value = line.substr(colon + 1);
                    // Drops the spaces after the colon. If the value is nothing but spaces, the
                    // search gives npos and the whole value is erased.
                    value.erase(0, value.find_first_not_of(' '));
                    request.headers.emplace_back(line.substr(0, colon), value);
                }
                pos = end + 2;
            }
            const std::string length = request.Header("Content-Length");
            // A request without Content-Length is taken to have no body.
            const size_t want = length.empty() ? 0 : std::stoul(length);
            _request = std::move(request);
            const size_t have = _in.size();
            // Reading the head may already have brought in the whole body, and waiting for more
            // would then hang. Otherwise just the rest is read: with 26 bytes wanted and 10 here,
            // 16 more.
            if (have >= want) return Body(want);
            auto self = shared_from_this();
            asio::async_read(_socket, _in, asio::transfer_exactly(want - have),
                             [self, want](boost::system::error_code ec, size_t) {
                                 if (ec) return self->Shut();
                                 self->Body(want);
                             });
        }

        void Body(size_t bytes) {
            _request.body.assign(asio::buffers_begin(_in.data()), asio::buffers_begin(_in.data()) + bytes);
            _in.consume(bytes);
            // The handler runs on the peer's thread, so one that blocks holds up every connection.
            // Delays belong in a Pause step, which waits on a timer instead.
            _reply = _peer.Handle(_request);
            _step = 0;
            NextStep();
        }

        // Plays one step per call and comes back from the completion handler, so writes and pauses
        // never overlap. After the last step it closes, holds or reads on.
        void NextStep() {
            auto self = shared_from_this();
            if (_step < _reply._steps.size()) {
                // The write below uses the step's bytes in place. They stay valid because _reply
                // is not replaced until another request has been read, which happens after the
                // last step.
                const PeerReply::Step& step = _reply._steps[_step++];
                // A pause of zero sets no timer and falls through to a write of the step's empty
                // bytes.
                if (step.pause.count() > 0) {
                    _timer.expires_after(step.pause);
                    _timer.async_wait([self](boost::system::error_code ec) {
                        if (!ec) self->NextStep();
                    });
                    return;
                }
                asio::async_write(_socket, asio::buffer(step.bytes),
                                  [self](boost::system::error_code ec, size_t) {
                                      if (ec) return self->Shut();
                                      self->NextStep();
                                  });
                return;
            }
            if (_reply._close) return Shut();
            if (_reply._hold) {
                _peer.HoldStream(self);
                WatchHeld();
                return;
            }
            // Keep-alive: the same connection waits for its next request.
            ReadRequest();
        }

        // A held stream only notices its client leaving.
        void WatchHeld() {
            auto self = shared_from_this();
            // The bytes read are thrown away. The read is kept pending because it fails when the
            // client disconnects, and that failure is what takes the stream off the held list.
            _socket.async_read_some(asio::buffer(_scratch), [self](boost::system::error_code ec, size_t) {
                if (ec) return self->Shut();
                self->WatchHeld();
            });
        }

        void WriteOut() {
            auto self = shared_from_this();
            asio::async_write(_socket, asio::buffer(_out.front()),
                              [self](boost::system::error_code ec, size_t) {
                                  if (ec) return self->Shut();
                                  // Removed after the write has finished, not before, because the
                                  // buffer points into this string. Adding to the back of a deque
                                  // leaves its other elements where they are.
                                  self->_out.pop_front();
                                  if (!self->_out.empty()) self->WriteOut();
                              });
        }

        Impl& _peer;
        tcp::socket _socket;
        asio::steady_timer _timer;
        asio::streambuf _in;
        PeerRequest _request;
        PeerReply _reply;
        size_t _step = 0;
        std::deque<std::string> _out;
        char _scratch[512];
    };

    explicit Impl(Handler handler) : _handler(std::move(handler)), _acceptor(_io) {
        // Port 0 lets the system choose a free port, so peers in tests running side by side do not
        // collide.
        tcp::endpoint endpoint(asio::ip::make_address("127.0.0.1"), 0);
        _acceptor.open(endpoint.protocol());
        _acceptor.set_option(tcp::acceptor::reuse_address(true));
        _acceptor.bind(endpoint);
        _acceptor.listen();
        // Read before the thread starts and not changed afterwards, so Port needs no lock. The
        // socket is already listening, so a client may connect as soon as the constructor returns.
        _port = _acceptor.local_endpoint().port();
        Accept();
        _thread = std::thread([this] { _io.run(); });
    }

    ~Impl() {
        // Sockets may be touched on the peer's thread only, so closing them is posted there. Once
        // all are shut their pending handlers fail and drain, and with the work guard gone run()
        // returns and the join can finish.
        asio::post(_io, [this] {
            boost::system::error_code ignored;
            _acceptor.close(ignored);
            for (auto& weak : _all)
                if (auto c = weak.lock()) c->Shut();
        });
        _work.reset();
        _thread.join();
    }

    void Accept() {
        _acceptor.async_accept([this](boost::system::error_code ec, tcp::socket socket) {
            // Closing the acceptor in the destructor ends up here, which stops the chain of
            // accepts.
            if (ec) return;
            auto connection = std::make_shared<Connection>(*this, std::move(socket));
            // Weak, so that the list lets the destructor reach open connections without keeping
            // finished ones alive.
            _all.push_back(connection);
            {
                std::lock_guard lock(_mutex);
                ++_connections;
            }
            connection->ReadRequest();
            Accept();
        });
    }

    PeerReply Handle(const PeerRequest& request) {
        Handler handler;
        {
            std::lock_guard lock(_mutex);
            _requests.push_back(request);
            // Copied so that it can be called without the lock. A handler may then use Requests or
            // SetHandler on this peer without deadlocking.
            handler = _handler;
        }
        // The request is announced before its reply is made, so WaitForRequests can return while
        // the answer is still paused.
        _changed.notify_all();
        return handler ? handler(request) : PeerReply::Answer(404, R"({"error":"no handler"})");
    }

    void HoldStream(std::shared_ptr<Connection> c) {
        _held.push_back(std::move(c));
        {
            std::lock_guard lock(_mutex);
            // A copy of the list's size for other threads, which may not touch _held itself.
            _heldCount = _held.size();
        }
        _changed.notify_all();
    }

    // Called for every connection that shuts, held or not; one that was never held removes
    // nothing.
    void Unhold(Connection* c) {
        _held.erase(std::remove_if(_held.begin(), _held.end(), [c](auto& h) { return h.get() == c; }),
                    _held.end());
        {
            std::lock_guard lock(_mutex);
            _heldCount = _held.size();
        }
        _changed.notify_all();
    }

    // Evaluates done with _mutex held, so it must read the fields directly; calling a locking
    // getter such as RequestCount from it would deadlock. Returns false if the time runs out
    // first.
    bool Wait(const std::function<bool()>& done, std::chrono::milliseconds timeout) {
        std::unique_lock lock(_mutex);
        return _changed.wait_for(lock, timeout, done);
    }

    Handler _handler;  // guarded by _mutex
    asio::io_context _io;
    // Keeps run() from returning when nothing is pending, until the destructor resets it.
    std::optional<asio::executor_work_guard<asio::io_context::executor_type>> _work{_io.get_executor()};
    tcp::acceptor _acceptor;
    uint16_t _port = 0;
    std::thread _thread;

    // Peer thread only.
    std::vector<std::weak_ptr<Connection>> _all;
    std::vector<std::shared_ptr<Connection>> _held;

    mutable std::mutex _mutex;
    std::condition_variable _changed;
    std::vector<PeerRequest> _requests;  // guarded
    size_t _connections = 0;             // guarded
    size_t _heldCount = 0;               // guarded
};

HttpTestPeer::HttpTestPeer(Handler handler) : _impl(std::make_unique<Impl>(std::move(handler))) {}
HttpTestPeer::~HttpTestPeer() = default;

uint16_t HttpTestPeer::Port() const {
    return _impl->_port;
}
std::string HttpTestPeer::BaseUrl() const {
    return "http://127.0.0.1:" + std::to_string(Port());
}

// Takes effect from the next request, also on connections already open. A request being answered
// keeps the handler it was given.
void HttpTestPeer::SetHandler(Handler handler) {
    std::lock_guard lock(_impl->_mutex);
    _impl->_handler = std::move(handler);
}

// Returns a copy, so the caller can read it while the peer goes on recording.
std::vector<PeerRequest> HttpTestPeer::Requests() const {
    std::lock_guard lock(_impl->_mutex);
    return _impl->_requests;
}
size_t HttpTestPeer::RequestCount() const {
    std::lock_guard lock(_impl->_mutex);
    return _impl->_requests.size();
}
// Counts all requests since the peer started, not those since this call, so it returns at once if
// enough have already come.
bool HttpTestPeer::WaitForRequests(size_t count, std::chrono::milliseconds timeout) const {
    return _impl->Wait([&] { return _impl->_requests.size() >= count; }, timeout);
}
size_t HttpTestPeer::Connections() const {
    std::lock_guard lock(_impl->_mutex);
    return _impl->_connections;
}
size_t HttpTestPeer::HeldStreams() const {
    std::lock_guard lock(_impl->_mutex);
    return _impl->_heldCount;
}
bool HttpTestPeer::WaitForHeldStreams(size_t count, std::chrono::milliseconds timeout) const {
    return _impl->Wait([&] { return _impl->_heldCount >= count; }, timeout);
}

// Returns before anything is written. The bytes go unchanged to the streams held when the posted
// work runs, and are dropped if there are none; for a chunked stream the caller wraps them with
// Chunk.
void HttpTestPeer::Push(std::string bytes) {
    asio::post(_impl->_io, [impl = _impl.get(), bytes = std::move(bytes)] {
        for (auto& c : impl->_held) c->Push(bytes);
    });
}

// Closes just the held streams; connections still being answered or waiting for a request are left
// alone.
void HttpTestPeer::CloseStreams() {
    asio::post(_impl->_io, [impl = _impl.get()] {
        auto held = impl->_held;  // Shut removes from the list
        for (auto& c : held) c->Shut();
    });
}

// For conditions that nothing signals: it polls about every millisecond on the caller's thread.
// The condition is tested before the clock, so it is checked at least once even with a timeout of
// zero.
bool WaitUntil(const std::function<bool()>& done, std::chrono::milliseconds timeout) {
    const auto until = std::chrono::steady_clock::now() + timeout;
    while (!done()) {
        if (std::chrono::steady_clock::now() >= until) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
}

}  // namespace engine::test
